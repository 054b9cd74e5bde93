/* What a packed file does without the system's libraries: user and group
   names, stream I/O, RexxUtil files, stems and INI, a bundled module with
   its source, Tempus as a module, host names. */
say 'user:' userid()
file = 'notes.txt'
call lineout file, 'first line'
call lineout file, 'second line'
call lineout file
do while lines(file) > 0
  say 'read:' linein(file)
end
call stream file, 'c', 'close'
say 'size:' stream(file, 'c', 'query size')
parse value stream(file, 'c', 'fstat') with . . . . owner group .
say 'owner:' owner group
call rxfuncadd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
call SysLoadFuncs
call SysFileTree 'n*.txt', 'found.', 'FO'
say 'tree:' found.0 filespec('name', found.1)
s.0 = 3; s.1 = 'pear'; s.2 = 'apple'; s.3 = 'fig'
call SysStemSort 's.'
say 'sorted:' s.1 s.2 s.3
call SysIni 'test.ini', 'colours', 'sky', 'blue'
call SysIni 'test.ini', 'colours', 'grass', 'green'
call SysIni 'test.ini', 'colours', 'ALL:', 'keys.'
say 'ini:' keys.0 SysIni('test.ini', 'colours', 'sky')
say 'deleted:' SysFileDelete('test.ini') SysFileDelete(file)
say 'unicode:' SysToUnicode('e9'x, '28591', , 'u.') c2x(u.!text) SysToUnicode('a', '437', , 'v.')
say 'module:' halve(42)
say 'tempus:' Tempus('W', '06/01/1988')
call host 'spool@localhost'  /* from /etc/hosts; no queue daemon answers there */
call host 'spool@nosuchhost.invalid'
exit 7

host:
signal on syntax name unresolved
call rxqueue 'Set', arg(1)
return
unresolved:
say 'host:' condition('D')
return
