/* Twice its argument; shows how it was called. */
parse arg n
parse source system how file
say '  twice:' system how filespec('N', file) 'sees x as' x
x = 'twice x'
return n * 2
