/* The queue filled by a host command through the shell. */
'echo alpha beta | rxqueue'
say 'rc:' rc 'queued:' queued()
parse pull line
say 'pulled:' line
exit queued()
