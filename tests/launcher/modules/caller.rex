/* The caller's state after it calls an external routine: the bundled
   module CALLEE, or with the argument "macro" the same file as a macro. */
parse arg how
if how = 'macro' then do
  call RxFuncAdd 'SysLoadFuncs', 'regutil', 'SysLoadFuncs'
  call SysLoadFuncs
  say 'added:' SysAddRexxMacro('CALLEE', 'CALLEE.rex')
end
say linein('lines.txt')
say callee(1)
call callee 2
say result
say linein('lines.txt')
parse source system how_called name
say system how_called name
'echo from the caller; exit 3'
say 'rc:' rc
say 1 + 'x'
