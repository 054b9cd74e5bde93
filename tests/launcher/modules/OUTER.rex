say '  outer'
return inner(arg(1)) + 1
