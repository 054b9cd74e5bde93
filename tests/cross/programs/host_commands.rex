/* Host commands through the environment CMD: output, return codes, a
   pipeline, and CLS and PAUSE when standard input is not a terminal. */
'echo from the shell'
say 'rc' rc
'printf "%s\n" one two three | wc -l'
'exit 7'
status = rc
say 'rc' status
'CLS'
'PAUSE'
address system 'echo through' 'system'
say 'address' address()
exit status
