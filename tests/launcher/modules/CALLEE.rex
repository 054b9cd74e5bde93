/* Reads a line of the caller's file, runs a host command, returns. */
parse arg n
line = linein('lines.txt')
trace o  /* a module's trace lines are tested on their own */
'exit 7'
return 'callee' n 'read "'line'", rc' rc
