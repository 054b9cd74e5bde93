/* Reads the files beside itself: a CSV line by line, a binary file by
   CHARIN, an INI file through RexxUtil, and files below a folder. */
parse source . . me
dir = filespec('path', me)
call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
call SysLoadFuncs

f = dir'items.csv'
say 'exists:' (stream(f, 'C', 'QUERY EXISTS') = f) 'size:' stream(f, 'C', 'QUERY SIZE')
say 'lines:' lines(f) 'chars:' chars(f)
total = 0
do n = 1 while lines(f) > 0
  parse value linein(f) with name ',' count
  say n name count
  total = total + count
end
say 'total:' total 'after:' lines(f) stream(f, 'S')
say 'close:' stream(f, 'C', 'CLOSE')

b = dir'blob.bin'
say 'open:' stream(b, 'C', 'OPEN READ')
say 'head:' c2x(charin(b, 1, 4)) 'left:' chars(b)
say 'rest:' c2x(charin(b, , chars(b))) 'left:' chars(b)
say 'close:' stream(b, 'C', 'CLOSE')

i = dir'app.ini'
say 'colour:' SysIni(i, 'main', 'colour') 'size:' SysIni(i, 'main', 'size')
call SysIni i, 'ALL:', 'apps.'
say 'applications:' apps.0 apps.1 apps.2
call SysFileSearch 'pear', f, 'hit.', 'N'
say 'search:' hit.0 hit.1

say 'nested:' linein(dir'conf/settings.txt') linein(dir'conf/more/note.txt')
say 'missing:' '['stream(dir'nothere.csv', 'C', 'QUERY EXISTS')']'
exit total
