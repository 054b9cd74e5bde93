/* The clock as the interpreter reads it, and as RexxUtil does when it
   dates a file "now" */
call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
call SysLoadFuncs
say date('S') time('H')
parse source . . self
file = left(self, lastpos('/', self))'touched'
call SysSetFileDateTime file
say left(SysGetFileDateTime(file), 13)
