/* A module that stops with an error, called with CALL: RC is set and
   ERROR raised in the caller, as for a failed command. */
call bad
say 'untrapped: rc' rc
call on error name trapped
call bad
say 'after CALL ON: rc' rc
signal on error name signalled
call bad
say 'not reached'
exit
trapped: say 'CALL ON ERROR:' condition('D') 'rc' rc 'sigl' sigl; return
signalled: say 'SIGNAL ON ERROR:' condition('D') 'rc' rc; exit 0
