/* Calls a module, traces a few clauses, then stops with a runtime error. */
say 'twice:' twice(2)
trace r
a = 6
b = a * 7
trace o
parse source . . name
say b / (a - 6)
say 'not reached'
