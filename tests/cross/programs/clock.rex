/* The clock as the interpreter reads it, and as RexxUtil does when it
   dates a file "now" */
call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
call SysLoadFuncs
say date('S') time('H')
parse source . . self
file = left(self, lastpos('/', self))'touched'
call SysSetFileDateTime file
say left(SysGetFileDateTime(file), 13)
/* A file's size and time as the interpreter's own stat reads them (moved
   as the clock is, the same on every target) */
dated = left(self, lastpos('/', self))'dated'
say stream(dated, 'C', 'QUERY SIZE') left(stream(dated, 'C', 'QUERY TIMESTAMP'), 10)
