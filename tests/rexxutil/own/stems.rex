/* Where the stems family answers otherwise than regutil on Linux: a range
   past the last element, counts and indexes that are no whole numbers, and
   the tails other than numbers all leave the stem as it was. */
call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
call SysLoadFuncs

say '-- SysStemSort'
call Fill; call Show "SysStemSort('s.', 'A', 'C', 1, 9)"
call Fill; call Show "SysStemSort('s.', 'A', 'C', 4, 2)"
call Fill; s.0 = 'x'; call Show "SysStemSort('s.')"
call Fill; s.0 = 0; call Show "SysStemSort('s.')"
call Fill; s.name = 'kept'; call Show "SysStemSort('s.')"; say '  s.name' s.name
call Fill; call Show "SysStemSort('s.', 'A', 'C', 'x')"
call Fill; call Show "SysStemSort('s.', 'A', 'C', -1)"
call Fill; call Show "SysStemSort('s.', 'A', 'C', 1, 5, -2)"
call Fill; call Show "SysStemSort(, 'A')"

say '-- SysStemCopy'
call Fill; call Show "SysStemCopy('s.', 'd.', 0)", 'd.'
call Fill; call Show "SysStemCopy('s.', 'd.', 1, 0)", 'd.'
call Fill; call Show "SysStemCopy('s.', 'd.', 1, 1, -1)", 'd.'
call Fill; call Show "SysStemCopy('s.', 'd.', 'x')", 'd.'
call Fill; call Show "SysStemCopy(, 'd.')", 'd.'
call Fill; call Show "SysStemCopy('nosuch.', 'd.')", 'd.'
call Fill; d.name = 'kept'; call Show "SysStemCopy('s.', 'd.')", 'd.'; say '  d.name' d.name
call Fill; drop d.; d.0 = 5; d.4 = 'four'; call Show "SysStemCopy('s.', 'd.', 4)", 'd.'

say '-- SysStemDelete, SysStemInsert, SysDumpVariables'
call Fill; call Show "SysStemDelete('s.', 5)"
call Fill; call Show "SysStemDelete('s.', 4, 2)"
call Fill; call Show "SysStemDelete(, 1)"
call Fill; call Show "SysStemDelete('s.', 'x')"
call Fill; call Show "SysStemInsert('s.', , 'x')"
call Fill; call Show "SysStemInsert('s.', 'x', 'v')"
call Fill; call Show "SysDumpVariables('nosuch/dump.txt')"
exit 0

Fill:
  drop s. d.
  s.0 = 5; s.1 = 'pear'; s.2 = 'Apple'; s.3 = 'fig'; s.4 = 'apple'; s.5 = 'Banana'
  d.0 = 3; d.1 = 'x'; d.2 = 'y'; d.3 = 'z'
  return

Show:
  stem = 's.'
  if arg(2, 'e') then stem = arg(2)
  signal on syntax name Refused
  interpret 'r =' arg(1)
  line = arg(1) '-> ['r']'
  signal Elements
Refused:
  line = arg(1) '-> Error' rc
Elements:
  line = line value(stem'0')':'
  do i = 1 to 9
    v = value(stem || i)
    if v <> translate(stem)i then line = line i'='v
  end
  say line
  return
