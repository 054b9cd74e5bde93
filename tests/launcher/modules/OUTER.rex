/* Calls INNER, which stops with an error, and goes on. */
say '  outer'
call inner arg(1)
return 'outer done, rc' rc
