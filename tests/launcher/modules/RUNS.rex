/* Runs host commands of its own (untraced: a trace line in a module is
   indented otherwise than regina indents it). */
trace o
'exit 5'
say '  the module:' rc
'echo from the module | rxqueue'
parse pull line
return line rc
