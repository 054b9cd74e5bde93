/* Host commands before and after calls of a module that runs its own. */
'exit 2'
say 'before:' rc
say 'the module says:' runs()
'exit 3'
say 'after:' rc
'echo $((6 * 7))'
call on error
'exit 4'
say 'trapped:' rc
call runs
exit rc
error: say 'ERROR' rc condition('D'); return
