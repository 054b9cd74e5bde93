/* The stems family: SysStemSort, SysStemCopy, SysStemDelete,
   SysStemInsert, SysDumpVariables; then bad calls. */
call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
call SysLoadFuncs
signal on syntax

say '-- SysStemSort'
sorts = "'s.' 's.','D' 's.','A','I' 's.','D','I' 's.','d','i' 's.','A','C',2,4",
  "'s.','A','C',2 's.','A','C',,,2,3 's.','D','C',,,2,3 's.','A','C',1,5,2",
  "'s','a','i' 's.','x' 's.','A','x' 's.','A','C',0 's.','A','C',1,5,0",
  "'s.','A','C',1,5,3,2 's.','A','C',1,5,99 's.','','' 's.','A','C',3,3",
  "'s.','A','I',,,2 'nosuch.'"
do w = 1 to words(sorts)
  call Fill
  call Show 'SysStemSort('word(sorts, w)')', 's.'
end
call Fill; s.0 = 7
call Show "SysStemSort('s.')", 's.'
drop t.; t.0 = 4; t.1 = 'b 2'; t.2 = 'a 10'; t.3 = 'B 1'; t.4 = ''
call Show "SysStemSort('t.')", 't.'
call Show "SysStemSort('t.', 'A', 'C', , , 3)", 't.'

say '-- SysStemCopy'
copies = "'s.','d.' 's.','d.',2 's.','d.',2,3 's.','d.',2,3,2 's.','d.',2,3,2,'I'",
  "'s.','d.',2,1,2,'O' 's.','d.',1,2,9,'O' 's.','d.',1,2,9,'I' 's.','d.',1,9",
  "'s.','d.',9 's.','d.',1,1,0 's.','d.',1,1,1,'X' 's','d'",
  "'s.','d.',1,4,2,'i' 's.','d.',5"
do w = 1 to words(copies)
  call Fill
  call Show 'SysStemCopy('word(copies, w)')', 'd.'
end
call Fill
call Show "SysStemCopy('s.', 's.', 1, 2, 3, 'I')", 's.'
/* An empty stem copied past the target's end leaves the target as it was. */
drop e. u.; e.0 = 0
do w = 1 to 3
  call Fill
  call Show "SysStemCopy('e.', 'd.', ," 2 * w + 3 ", ," word("'' 'I' 'O'", w)")", 'd.'
end
say "SysStemCopy('e.', 'u.', , 3)" SysStemCopy('e.', 'u.', , 3) symbol('u.0')
call Fill; s.0 = '5.0'  /* a whole number, as 10 / 2 gives it */
call Show "SysStemDelete('s.', 1)", 's.'

say '-- SysStemDelete and SysStemInsert'
edits = "SysStemDelete('s.',2) SysStemDelete('s.',2,2) SysStemDelete('s.',6)",
  "SysStemDelete('s.',0) SysStemDelete('s.',1,5) SysStemDelete('s.',1,0) SysStemDelete('s.',1,4)",
  "SysStemDelete('s.',3,9) SysStemDelete('s.',-1)",
  "SysStemInsert('s.',2,'new') SysStemInsert('s.',5,'new') SysStemInsert('s.',6,'new')",
  "SysStemInsert('s.',1,'new') SysStemInsert('s.',0,'new') SysStemInsert('s.',7,'new')",
  "SysStemInsert('s.',2,'') SysStemInsert('nosuch.',1,'x') SysStemDelete('nosuch.',1)",
  "SysStemInsert('s.','2.0','x') SysStemDelete('s.','1E0','2.') SysStemSort('s.','A','C','2.00','4')",
  "SysStemCopy('s.','d.','2.0','1.0','2.0')"
do w = 1 to words(edits)
  call Fill
  call Show word(edits, w), 's.'
end

say '-- SysDumpVariables'
call DumpSome
call Show "SysDumpVariables('dump.txt')", 's.'
call Show "SysDumpVariables('dump.txt')", 's.'
do while lines('dump.txt') > 0
  say 'dump:' linein('dump.txt')
end

say '-- bad calls'
bad = "SysStemSort() SysStemSort('s.','A','C',1,5,1,5,1) SysStemCopy() SysStemCopy('s.')",
  "SysStemCopy('s.','d.',1,1,1,'I','x') SysStemDelete() SysStemDelete('s.')",
  "SysStemDelete('s.',1,1,1) SysStemInsert() SysStemInsert('s.',1)",
  "SysStemInsert('s.',1,'x','y') SysDumpVariables('a','b')"
do w = 1 to words(bad)
  call Fill
  call Show word(bad, w), 's.'
end
exit 0

DumpSome: procedure
  x = 'value'; s.0 = 1; s.1 = 'one'; s.name = 'with "quotes"'
  call SysDumpVariables
  return

Fill:
  drop s. d.
  s.0 = 5; s.1 = 'pear'; s.2 = 'Apple'; s.3 = 'fig'; s.4 = 'apple'; s.5 = 'Banana'
  d.0 = 3; d.1 = 'x'; d.2 = 'y'; d.3 = 'z'
  return

Show:
  signal on syntax name Refused
  interpret 'r =' arg(1)
  line = arg(1) '-> ['r']'
  signal Elements
Refused:
  line = arg(1) '-> Error' rc
Elements:
  line = line value(arg(2)'0')':'
  do i = 1 to 12
    v = value(arg(2) || i)
    if v <> translate(arg(2))i then line = line i'='v
  end
  say line
  return

syntax:
  say 'unexpected error' rc 'in line' sigl
  exit 1
