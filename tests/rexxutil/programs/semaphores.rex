/* Event and mutex semaphores: handles, the answers of a program that uses
   them as documented, and wrong calls. (A timed wait is left to the
   documented test: regutil's answer to it depends on the machine's load.) */
call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
call SysLoadFuncs
e = SysCreateEventSem()
say 'event handle' length(e)
say 'post reset pulse' SysPostEventSem(e) SysResetEventSem(e) SysPulseEventSem(e)
m = SysCreateMutexSem()
say 'mutex handle' length(m)
name = 'tempus_rexxutil_' || time('S')
n = SysCreateEventSem(name)
say 'named event opens' (SysOpenEventSem(name) == n)
say 'no such name' '['SysOpenEventSem(name'x')']' '['SysOpenMutexSem(name'x')']'
call Try "SysCreateEventSem('a', 'b', 'c')"
call Try "SysCreateMutexSem('a', 'b')"
call Try "SysOpenEventSem()"
call Try "SysOpenMutexSem()"
call Try "SysPostEventSem()"
call Try "SysResetEventSem()"
call Try "SysPulseEventSem()"
call Try "SysCloseEventSem()"
call Try "SysWaitEventSem()"
call Try "SysRequestMutexSem()"
call Try "SysReleaseMutexSem()"
call Try "SysCloseMutexSem()"
exit 0

Try:
  signal on syntax name Refused
  interpret 'r =' arg(1)
  say arg(1) '->' r
  return
Refused:
  say arg(1) '-> Error' rc errortext(rc)
  return
