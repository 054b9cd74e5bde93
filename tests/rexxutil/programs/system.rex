/* Processes and the system: versions, error texts, the process's own
   facts, sleeping, priority, the other systems' functions, and the macro
   space's wrong calls. */
call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
call SysLoadFuncs
say 'version' SysVersion()
say 'same for all' (SysLinVer() == SysVersion()) (SysOS2Ver() == SysVersion()),
  (SysWinVer() == SysVersion()) (SysVersion('extra') == SysVersion())
say 'util' SysUtilVersion()
do i = 1 to words('0 2 13 21 999 -1')
  n = word('0 2 13 21 999 -1', i)
  say 'errortext' n '['SysGetErrortext(n)']'
end
say 'pid is ours' datatype(SysQueryProcess('PID'), 'W') (SysQueryProcess('pid') > 0)
say 'tid' SysQueryProcess('TID')
say 'priorities' SysQueryProcess('PPRIO') SysQueryProcess('TPRIO')
say 'times' datatype(SysQueryProcess('PTIME'), 'W') datatype(SysQueryProcess('TTIME'), 'W')
say 'sleep' SysSleep(0) SysSleep(0.02) SysSleep('0.01')
say 'priority' SysSetPriority(2, 0) SysSetPriority(0, 0) SysSetPriority(1, 0)
say 'switch' SysSwitchSession('name') SysSwitchSession()
say 'named pipe' SysWaitNamedPipe('\PIPE\x') SysWaitNamedPipe('\PIPE\x', 10)
say 'objects' SysCopyObject('a', 'b') SysMoveObject('a', 'b') SysCreateShadow('a', 'b')
say 'encryption' SysWinEncryptFile('tree/alpha.txt') SysWinDecryptFile('tree/alpha.txt')
say 'macro space empty' '['SysQueryRexxMacro('nosuch')']' SysClearRexxMacroSpace()
call SysToUnicode 'abc', 'UTF8', '', 'st'
say 'to unicode' c2x(st.!text)
call SysFromUnicode 'E900'x, 'UTF8', , , 'out'
say 'from unicode' c2x(out.!text)
call Try "SysSleep()"
call Try "SysSleep(1, 2)"
call Try "SysQueryProcess()"
call Try "SysQueryProcess('X')"
call Try "SysQueryProcess('PPID')"
call Try "SysQueryProcess('PID', 1)"
call Try "SysSetPriority()"
call Try "SysSetPriority(2)"
call Try "SysSetPriority(2, 32)"
call Try "SysSetPriority(2, -32)"
call Try "SysGetErrortext()"
call Try "SysGetErrortext(1, 2)"
call Try "SysWaitNamedPipe()"
call Try "SysCopyObject('a')"
call Try "SysMoveObject()"
call Try "SysCreateShadow('a')"
call Try "SysWinEncryptFile()"
call Try "SysWinDecryptFile()"
call Try "SysToUnicode('abc')"
call Try "SysToUnicode('abc', 'UTF8')"
call Try "SysFromUnicode('abc')"
call Try "SysFromUnicode()"
call Try "SysAddRexxMacro('m')"
call Try "SysAddRexxMacro()"
call Try "SysDropRexxMacro()"
call Try "SysQueryRexxMacro()"
call Try "SysReorderRexxMacro('m')"
call Try "SysClearRexxMacroSpace(1)"
call Try "SysSaveRexxMacroSpace()"
call Try "SysLoadRexxMacroSpace()"
exit 0

Try:
  signal on syntax name Refused
  interpret 'r =' arg(1)
  say arg(1) '->' r
  return
Refused:
  say arg(1) '-> Error' rc errortext(rc)
  return
