/* Registered functions come before bundled modules of the same name. */
call RxFuncAdd 'SysLoadFuncs', 'regutil', 'SysLoadFuncs'
call SysLoadFuncs
say SysGetErrortext(2)
call RxFuncAdd 'Twice', 'regutil', 'SysGetErrortext'
say twice(2)
call RxFuncDrop 'Twice'
say twice(2)
