/* A host command where no shell can start it. */
call on failure name failed
call on error name erred
'echo hello'
say 'rc:' rc
exit 3
failed:
say 'failure:' rc
return
erred:
say 'error:' rc
return
