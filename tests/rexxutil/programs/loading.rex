/* Loading the library: RxFuncAdd, RxFuncQuery, RxFuncDrop, SysLoadFuncs
   and SysDropFuncs, and the answers each gives along the way. */
signal on syntax
say 'query before loading' RxFuncQuery('SysLoadFuncs')
say 'add' RxFuncAdd('SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs')
say 'add again' RxFuncAdd('SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs')
say 'query after adding' RxFuncQuery('SysLoadFuncs') RxFuncQuery('sysloadfuncs')
say 'other name in use' RxFuncAdd('SysLoadFuncs', 'RexxUtil', 'NoSuchEntry')
say 'one function alone' RxFuncAdd('SysDropFuncs', 'regutil', 'SysDropFuncs'),
  RxFuncAdd('SysDropFuncs', 'regutil', 'SysDropFuncs')
say 'entry from the name' RxFuncAdd('SysDropFuncs2', 'REXXUTIL')
say 'no such entry' RxFuncAdd('Bogus', 'regutil', 'Bogus') RxFuncAdd('Bogus', 'RexxUtil', '')
say 'a name of ones own' RxFuncAdd('MyDrop', 'rexxutil', 'SysDropFuncs') RxFuncQuery('MyDrop')
say 'query unknown' RxFuncQuery('Bogus') RxFuncQuery('NeverHeardOf')
r = RxFuncAdd('Other', 'nosuchlibrary', 'Other')
say 'another library is refused' (r <> 0) RxFuncQuery('Other')
say 'drop' RxFuncDrop('SysDropFuncs') RxFuncDrop('SysDropFuncs') RxFuncDrop('nothing')
say 'load' '['SysLoadFuncs()']' '['SysLoadFuncs()']'
say 'query after loading' RxFuncQuery('SysDropFuncs') RxFuncQuery('SYSDROPFUNCS')
say 'drop all' '['SysDropFuncs()']'
say 'query after dropping' RxFuncQuery('SysLoadFuncs') RxFuncQuery('SysDropFuncs'),
  RxFuncQuery('MyDrop')
say 'add after dropping' RxFuncAdd('SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs')
call SysLoadFuncs
say 'loaded again' result RxFuncQuery('SysDropFuncs')
say 'the empty name' RxFuncAdd('', 'RexxUtil', 'SysDropFuncs') RxFuncQuery('') RxFuncDrop('')
say 'an alias runs' MyDrop() RxFuncQuery('SysLoadFuncs') RxFuncQuery('MyDrop')
call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
call SysLoadFuncs
call Try "SysLoadFuncs('x')"
call Try "SysDropFuncs('x', 'y')"
call Try "RxFuncAdd('a')"
call Try "RxFuncAdd('a', 'b', 'c', 'd')"
call Try "RxFuncQuery()"
call Try "RxFuncDrop('a', 'b')"
exit 0

Try:
  signal on syntax name Refused
  interpret 'r =' arg(1)
  say arg(1) '->' r
  return
Refused:
  say arg(1) '-> Error' rc errortext(rc)
  return

syntax:
  say 'unexpected error' rc 'in line' sigl
  exit 1
