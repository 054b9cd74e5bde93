/* Calls itself N deep. */
parse arg n
if n > 0 then call cdeep n - 1
else say 'bottom'
return
