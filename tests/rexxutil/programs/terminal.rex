/* The terminal functions with no terminal: standard input is empty and
   standard output a pipe. regutil sends escape sequences into the pipe
   and the built-in library sends none (tested on its own); here the
   answers are compared with the sequences taken out. */
/* normalise: \x1b\[[0-9;?]*[A-Za-z] =>  */
call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
call SysLoadFuncs
say 'cls' SysCls()
say 'move' SysCurPos(1, 2) SysCurPos(0, 0)
say 'screen read' SysTextScreenRead(1, 1, 5) SysTextScreenRead()
call Try "SysCurPos(1)"
call Try "SysCurPos(1, 2, 3)"
call Try "SysCurState()"
exit 0

Try:
  signal on syntax name Refused
  interpret 'r =' arg(1)
  say arg(1) '->' r
  return
Refused:
  say arg(1) '-> Error' rc errortext(rc)
  return
