/* Lists the files dated.* beside itself with their times (SysFileTree) */
call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
call SysLoadFuncs
parse source . . self
here = left(self, lastpos('/', self))
call SysFileTree here'dated.*', 'files', 'FT'
do i = 1 to files.0
  parse var files.i when size attributes path
  say when size substr(path, lastpos('/', path) + 1)
end
say 'listed' files.0
