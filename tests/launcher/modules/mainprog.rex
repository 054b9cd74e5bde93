/* A main program and the modules it calls, run by regina with the modules
   on REGINA_MACROS and packed with them. */
parse source . how .
if how \= 'COMMAND' then return 'the program answers' arg(1)

x = 'main x'
say 'twice as a function:' twice(21)
call twice 5
say 'twice as a subroutine, RESULT:' result
say 'quad calls twice:' quad(3)
say 'fact calls itself:' fact(10)
say 'lowercase name:' Twice(1) tWICE(2)
call counter; call counter
say 'counter keeps nothing between calls:' counter()
say 'x after the modules:' x
say 'leave ends the module from an internal routine:' leave(4)
call noval
say 'a routine with no value leaves RESULT' symbol('RESULT')
say 'back into the program:' callback('hello')
say 'help prints its own first line:'
call help
say 'the same variable name, apart:' twice(x = 'main x')
signal on syntax name novalue_as_function
say noval()
exit 1

novalue_as_function:
say 'Error' rc 'at line' sigl':' condition('D')
say 'a built-in is still a built-in:' length('abc') reverse('abc')
exit 3
