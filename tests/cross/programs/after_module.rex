/* The program's own name after a module has run (a nested start of the
   interpreter), as PARSE SOURCE and an error message show it. */
call HALF 10
say 'half' result
parse source . . name
say 'name' name
say 'again' HALF(7)
parse source . . name
say 'name' name
say 1 + 'x'
