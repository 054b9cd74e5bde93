/* SysIni reading a file that is there: values, names in any case, the
   lists of sections and keys, what is missing, and wrong calls. */
call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
call SysLoadFuncs
file = 'settings.ini'
call lineout file, '[Colours]'
call lineout file, 'fore=white'
call lineout file, 'back=blue'
call lineout file, ''
call lineout file, '[Sizes]'
call lineout file, 'width=80'
call lineout file, 'height=25'
call lineout file, '#depth=8'
call lineout file, ';colour=none'
call lineout file
say 'value' SysIni(file, 'Colours', 'fore') SysIni(file, 'Sizes', 'height')
say 'any case' SysIni(file, 'COLOURS', 'FORE') SysIni(file, 'sizes', 'Width')
say 'missing key' SysIni(file, 'Colours', 'border')
say 'missing section' SysIni(file, 'Fonts', 'fore')
say 'missing file' SysIni('nosuch.ini', 'Colours', 'fore')
say 'sections' '['SysIni(file, 'ALL:', 'apps')']' apps.0 apps.1 apps.2
say 'keys' '['SysIni(file, 'Colours', 'ALL:', 'keys')']' keys.0 keys.1 keys.2
say 'comment' SysIni(file, 'Sizes', '#depth') SysIni(file, 'Sizes', ';colour')
say 'sizes' '['SysIni(file, 'Sizes', 'ALL:', 'keys')']' keys.0 keys.1 keys.2 keys.3
say 'shorter' '['SysIni(file, 'Colours', 'ALL:', 'keys')']' keys.0 keys.3
apps.9 = 'nine'; say 'sections again' SysIni(file, 'ALL:', 'apps') apps.0 apps.9
say 'no stem' SysIni(file, 'ALL:')
call Try "SysIni()"
call Try "SysIni(file)"
call Try "SysIni(file, '', 'fore')"
call Try "SysIni(file, , 'fore')"
call Try "SysIni(file, 'Colours', 'fore', 'red', 'extra')"
exit 0

Try:
  signal on syntax name Refused
  interpret 'r =' arg(1)
  say arg(1) '->' r
  return
Refused:
  say arg(1) '-> Error' rc errortext(rc)
  return
