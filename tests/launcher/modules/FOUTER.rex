/* Takes the value of INNER, which stops with an error. */
say '  outer'
return inner(arg(1)) + 1
