/* Where the files family answers otherwise than regutil on Linux. */
call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
call SysLoadFuncs

say '-- a stem name that is no symbol is an incorrect call'
call Show "SysFileTree('tree/*', 'a-b')"
call Show "SysFileSearch('alpha', 'tree/alpha.txt', 'a-b')"

say '-- a date or time with other than digits is an incorrect call'
call Show "SysSetFileDateTime('tree/alpha.txt', 'abcd-ef-gh', '07:08:09')"
call Show "SysSetFileDateTime('tree/alpha.txt', '2010-05-06', 'ab:cd:ef')"
call Show "SysGetFileDateTime('tree/alpha.txt')"

say '-- SysSearchPath: C looks in the current directory first, N does not'
call value 'RXU_PATH', directory()'/tree/sub', 'ENVIRONMENT'
call Show "SysSearchPath('RXU_PATH', 'tree/alpha.txt', 'C')"
call Show "SysSearchPath('RXU_PATH', 'tree/alpha.txt', 'N')"
call Show "SysSearchPath('RXU_PATH', 'tree/alpha.txt')"
call Show "SysSearchPath('RXU_PATH', 'inner.txt', 'c')"
call Show "SysSearchPath('RXU_PATH', 'inner.txt', 'X')"
call Show "SysSearchPath('RXU_PATH', 'inner.txt', 'C', 'x')"

say '-- a file name holding a NUL byte is an incorrect call, never a shorter name'
nul = '00'x
call Show "SysFileDelete('tree/beta.rex' || nul || '.tmp')"
call Show "SysRmDir('tree/empty' || nul || 'x')"
call Show "SysMkDir('tree/new' || nul || 'x')"
call Show "SysFileTree('tree/*' || nul, 'f.', 'O')"
call Show "SysFileSearch('a', 'tree/alpha.txt' || nul, 'f.')"
call Show "SysGetFileDateTime('tree/alpha.txt' || nul)"
call Show "SysSetFileDateTime('tree/alpha.txt' || nul)"
call Show "SysTempFileName('tree/t???' || nul)"
call Show "SysSearchPath('PATH', 'sh' || nul)"
call Show "SysDriveInfo('tree' || nul || 'x')"
call Show "SysDumpVariables('tree/dump' || nul || 'x')"
call Show "SysAddRexxMacro('m', 'tree/beta.rex' || nul || 'x')"
call Show "SysSaveRexxMacroSpace('tree/m' || nul || 'x')"
call Show "SysLoadRexxMacroSpace('tree/m' || nul || 'x')"
call SysFileTree 'tree/*', 'f.', 'O'
say 'left in tree:' f.0

say '-- SysFileSearch finds the target right after a part of its start'
call lineout 'partial.txt', 'NNEEDLE'
call lineout 'partial.txt', 'x nneedle'
call lineout 'partial.txt', 'aab'
call lineout 'partial.txt', 'abab'
call lineout 'partial.txt'
call SysFileSearch 'NEEDLE', 'partial.txt', 'p.'
say 'any case:' p.0 p.1 '/' p.2
call SysFileSearch 'ab', 'partial.txt', 'p.', 'C'
say 'case matters:' p.0 p.1 '/' p.2

say '-- SysFileSearch reads a file that tells no size (regutil answers 3)'
say SysFileSearch('ppid:', '/proc/self/status', 's.') s.0 word(s.1, 1)
exit 0

Show:
  signal on syntax name Refused
  interpret 'say arg(1) "->" "["'arg(1)'"]"'
  return
Refused:
  say arg(1) '-> Error' rc
  return
