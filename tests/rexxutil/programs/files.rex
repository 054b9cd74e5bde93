/* The files family: SysFileTree, SysFileSearch, files and directories made
   and removed, time stamps, SysSearchPath, drives; then bad calls. Runs in
   a directory holding the fixture tree. */
/* normalise: tmp\d\d\d => tmpNNN */
/* normalise: tmpx\dz => tmpxNz */
/* normalise: ^(drive info \S+) \d+ \d+ => \1 FREE TOTAL */
/* normalise: (?m)^(\s+\d+ \*-\*).*$ => \1 */
call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
call SysLoadFuncs
signal on syntax

say '-- SysFileTree: line forms and options'
options = "'' T L F D B S FS DS DSO O FO FSO TS LS FT TL LT f s Q FD OO"
do w = 1 to words(options)
  o = word(options, w); if o = "''" then o = ''
  call Tree 'tree/*', o
end
say '-- SysFileTree: specifications'
specs = "tree/*.txt tree/*.TXT tree tree/ tree/sub/ tree/?eta.rex tree/[ab]* tree/*a*",
  "tree/sub/../alpha.txt ./tree/alpha.txt nosuch/* nosuch ~/x * tree/empty/ tree/empty/*"
do w = 1 to words(specs)
  call Tree word(specs, w), 'SO'
end
call Tree '', 'O'
say '-- SysFileTree: attribute masks'
masks = '***** +**** -**** *+*** *-*** **+** **-** ***+* ***-* ****+ ****- +-*** ++*** + ** xyzzy'
do w = 1 to words(masks)
  call Tree 'tree/*', 'SO', word(masks, w)
end
call Tree 'tree/*', 'O', '', ''
call Tree 'tree/*', 'FO', '*****', '-+-+-'
drop old.; old.0 = 9; old.7 = 'kept'
call SysFileTree 'tree/*.rex', 'old.', 'O'
say 'a shorter listing' old.0 old.7

say '-- SysFileSearch'
call Search 'alpha', 'tree/alpha.txt'
call Search 'alpha', 'tree/alpha.txt', 'C'
call Search 'alpha', 'tree/alpha.txt', 'N'
call Search 'ALPHA', 'tree/alpha.txt', 'CN'
call Search 'alpha', 'tree/alpha.txt', 'nc'
call Search 'alpha', 'tree/alpha.txt', 'x'
call Search 'zzz', 'tree/alpha.txt'
call Search '', 'tree/alpha.txt', 'N'
call Search 'a', 'nosuch.txt'
call Search 'a', 'tree'
call Search 'a', ''
call Search 'alpha', 'tree/*.txt'
call charout 'crlf.txt', 'one'||'0d0a'x||'two'||'0d0a0a'x||'a'||'00'x||'b'||'0a'x||'last'
call charout 'crlf.txt'
call Search '', 'crlf.txt', 'N'
call Search 'B', 'crlf.txt'
call SysFileSearch 'x', 'tree/sub/deeper/deep.dat', 'long.'
say 'a long line' long.0 length(long.1)
/* Many lines found, and stems named otherwise than plainly. */
do i = 1 to 1000; call lineout 'many.txt', 'line' i copies('x', i // 7); end
call lineout 'many.txt'
call SysFileSearch 'x', 'many.txt', 'many.', 'N'
say 'many' many.0 many.1 many.600 many.857 many.858
k = 'K'; x.k.3 = 'old'
call SysFileSearch 'line 99', 'many.txt', 'x.k.'
say 'a stem of a stem' x.k.0 x.k.1 x.k.11 x.k.3 symbol('X.K.0')
call SysFileSearch 'line 5', 'many.txt', 'Low'
say 'a stem without its period' low.0 low.1 low.111
/* Stems filled inside a procedure that exposes them (or one element),
   over elements set before and a default value, and under TRACE R. */
call Exposed
say 'exposed' ex.0 ex.1 ex.111 ext.0 ext.1 part.0 part.1 part.2
d. = 'default'; d.2 = 'set before'
call SysFileSearch 'line 99', 'many.txt', 'd.'
say 'over a default' d.0 d.1 d.2 d.11 d.12
call SysFileTree 'tree/*.rex', 'd.', 'O'
say 'a tree over it' d.0 d.1 d.2 d.12
d. = 'default'; d.5 = 'kept'
r = SysFileSearch('x', 'nosuch.txt', 'd.')
say 'no file' r d.0 d.5 d.6
r = SysFileSearch('x', '/proc/self/mem', 'd.')
say 'a read fails' r d.0 d.5 d.6
trace r
call SysFileSearch 'line 10', 'many.txt', 'tr.'
call SysFileTree 'tree/*.txt', 'tt.', 'O'
trace off
say 'traced' tr.0 tr.1 tr.11 tt.0

say '-- directories and files'
call Show "SysMkDir('newdir')"
call Show "SysMkDir('newdir')"
call Tree 'newdir', 'DO'  /* names only: the new directory's time is the clock's */
call Show "SysMkDir('nosuch/x')"
call Show "SysMkDir('')"
call Show "SysMkDir('tree/alpha.txt/x')"
call Show "SysMkDir(copies('a', 300))"
call Show "SysRmDir('newdir')"
call Show "SysRmDir('newdir')"
call Show "SysRmDir('tree')"
call Show "SysRmDir('tree/alpha.txt')"
call Show "SysRmDir('')"
call Show "SysRmDir('.')"
call Show "SysRmDir(copies('a', 300))"
call Show "SysFileDelete('tree/beta.rex')"
call Show "SysFileDelete('tree/beta.rex')"
call Show "SysFileDelete('tree/empty')"
call Show "SysFileDelete('tree/sub')"
call Show "SysFileDelete('')"
call Show "SysFileDelete('nosuch/x')"
call Show "SysFileDelete(copies('b', 300))"

say '-- time stamps'
call Show "SysGetFileDateTime('tree/alpha.txt')"
call Show "SysGetFileDateTime('tree/alpha.txt', 'M')"
call Show "SysGetFileDateTime('tree/alpha.txt', 'm')"
call Show "SysGetFileDateTime('tree/sub/inner.txt', 'A')"
call Show "SysGetFileDateTime('nosuch')"
call Show "SysGetFileDateTime('nosuch/x')"
dates = '2010-05-06 2010/05/06 2010-13-06 2010-02-30 1969-05-06 2038-01-20 2100-01-01'
do w = 1 to words(dates)
  call Show "SysSetFileDateTime('tree/alpha.txt', '"word(dates, w)"', '07:08:09')"
  call Show "SysGetFileDateTime('tree/alpha.txt')" "SysGetFileDateTime('tree/alpha.txt', 'A')"
end
times = '25:00:00 12:60:00 12:00:61 -1:00:00 00:00:00'
do w = 1 to words(times)
  call Show "SysSetFileDateTime('tree/alpha.txt', '2010-05-06', '"word(times, w)"')"
  call Show "SysGetFileDateTime('tree/alpha.txt')"
end
call Show "SysSetFileDateTime('tree/alpha.txt', '2011-01-02')"
call Show "SysGetFileDateTime('tree/alpha.txt')"
call Show "SysSetFileDateTime('tree/alpha.txt', '2011-01-03', '')"  /* empty: as if omitted */
call Show "SysGetFileDateTime('tree/alpha.txt')"
call Show "SysSetFileDateTime('tree/alpha.txt', '', '')"
call Show "SysGetFileDateTime('tree/alpha.txt')"
call Show "SysSetFileDateTime('nosuch', '2010-05-06', '01:00:00')"
call Show "SysSetFileDateTime('tree/sub', '2012-03-04', '05:06:07')"
call Tree 'tree/sub', 'L'

say '-- SysSearchPath'
here = directory()
call value 'RXU_PATH', '/nonexistent:'here'/tree/sub:'here'/tree', 'ENVIRONMENT'
call value 'RXU_RELATIVE', 'tree/sub', 'ENVIRONMENT'
call value 'RXU_SLASH', here'/tree/sub/', 'ENVIRONMENT'
call Show "SysSearchPath('RXU_PATH', 'alpha.txt')"
call Show "SysSearchPath('RXU_PATH', 'inner.txt')"
call Show "SysSearchPath('RXU_PATH', 'deeper')"
call Show "SysSearchPath('RXU_PATH', 'nosuch')"
call Show "SysSearchPath('RXU_RELATIVE', 'inner.txt')"
call Show "SysSearchPath('RXU_SLASH', 'inner.txt')"
call Show "SysSearchPath('RXU_NOT_SET', 'inner.txt')"
call Show "SysSearchPath('RXU_PATH', '/etc/passwd')"
call value 'RXU_EMPTY', '', 'ENVIRONMENT'
call value 'RXU_GAPS', ':/nonexistent::', 'ENVIRONMENT'
call Show "SysSearchPath('RXU_EMPTY', 'etc')"
call Show "SysSearchPath('RXU_GAPS', 'etc')"

say '-- drives'
parse value SysDriveInfo(here) with drive free total label
say 'drive info' (drive = here) datatype(free, 'W') datatype(total, 'W') (label = here)
call Show "SysDriveInfo('nosuch')"
call Show "SysDriveInfo('')"
call Show "SysDriveInfo('C:')"
call Show "SysFileSystemType('C:')"
call Show "SysFileSystemType('/')"
call Show "SysFileSystemType()"
call Show "SysDriveMap()"
call Show "SysDriveMap('C:', 'USED')"
call Show "SysVolumeLabel()"
call Show "SysVolumeLabel('C:')"
call Show "SysFileSystemType('C:', 'x', 'y')"
call Show "SysDriveMap('C:', 'USED', 'x')"
call Show "SysVolumeLabel('C:', 'x')"
call Show "SysBootDrive()"
call Show "SysSystemDirectory()"

say '-- SysTempFileName'
call Show "SysTempFileName('tmp???')"
call Show "SysTempFileName('tmp???.x')"
call Show "SysTempFileName('tmp???', 'x')"
call Show "SysTempFileName('tmpxyz', 'y')"
call Show "SysTempFileName('tmp?', 'ab')"
call Show "SysTempFileName('tmp?', '')"
call Show "SysTempFileName('tree')"
call Show "SysTempFileName('nosuch')"
call Show "SysTempFileName('')"

say '-- bad calls'
bad = "SysFileTree() SysFileTree('tree') SysFileTree(,'s.') SysFileTree('tree',)",
  "SysFileTree('*','s.','O','*','*','x') SysFileTree('*','1x') SysFileTree('*','')",
  "SysFileSearch() SysFileSearch('a','tree/alpha.txt') SysFileSearch('a','tree/alpha.txt','s.','C','x')",
  "SysFileSearch(,'tree/alpha.txt','s.') SysBootDrive('x','y','z')",
  "SysFileDelete() SysFileDelete('a','b') SysMkDir() SysMkDir('a','b') SysRmDir() SysRmDir(,)",
  "SysGetFileDateTime() SysGetFileDateTime('tree','X') SysGetFileDateTime('tree','')",
  "SysGetFileDateTime('tree','M','x') SysSetFileDateTime() SysSetFileDateTime('tree','x','y')",
  "SysSetFileDateTime('tree','2010-5-6') SysSetFileDateTime('tree','20100506')",
  "SysSetFileDateTime('tree','2010-05-06x') SysSetFileDateTime('tree',,'1:2:3')",
  "SysSetFileDateTime('tree',,'01:02') SysSetFileDateTime('tree','2010-05-06','01:02:03','x')",
  "SysSearchPath() SysSearchPath('PATH') SysDriveInfo() SysDriveInfo('/','x') SysBootDrive('x')",
  "SysSystemDirectory('x') SysTempFileName() SysTempFileName('a','b','c')"
do w = 1 to words(bad)
  call Show word(bad, w)
end
exit 0

Tree: procedure
  parse arg spec, options, mask, new
  drop found.
  found.0 = 'unset'
  select
    when arg() = 4 then r = SysFileTree(spec, 'found.', options, mask, new)
    when arg() = 3 then r = SysFileTree(spec, 'found.', options, mask)
    otherwise r = SysFileTree(spec, 'found.', options)
  end
  say 'tree ['spec'] ['options'] ['mask'] ->' r found.0
  if datatype(found.0, 'W') then do i = 1 to found.0; say ' ' found.i; end
  return

Exposed: procedure expose ex. ext. part.1
  call SysFileSearch 'line 5', 'many.txt', 'ex.'
  call SysFileTree 'tree/*.txt', 'ext.', 'O'
  call SysFileSearch 'line 7', 'many.txt', 'part.'
  call SysFileSearch 'line 7', 'many.txt', 'local.'
  say 'inside' part.0 part.2 local.0 symbol('LOCAL.1')
  return

Search: procedure
  parse arg target, file, options
  drop found.
  found.0 = 'unset'
  r = SysFileSearch(target, file, 'found.', options)
  say 'search ['target'] ['file'] ['options'] ->' r found.0
  if datatype(found.0, 'W') then do i = 1 to found.0; say ' ' c2x(found.i); end
  return

Show:
  signal on syntax name Refused
  interpret 'say arg(1) "->" "["'arg(1)'"]"'
  return
Refused:
  say arg(1) '-> Error' rc
  return

syntax:
  say 'unexpected error' rc 'in line' sigl
  exit 1
