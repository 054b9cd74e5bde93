/* Stops with an error. */
say '  bad starts'
x = 'a' + 1
return 5
