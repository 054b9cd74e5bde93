/* A variable of the module starts unset at every call. */
if symbol('count') = 'LIT' then count = 0
count = count + 1
return count
