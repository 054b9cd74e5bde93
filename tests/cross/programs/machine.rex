/* What could differ with the machine's word size and byte order: whole
   numbers and stem indexes past 2**31 and 2**32, arithmetic at 30 digits,
   byte-order-sensitive conversions, deep recursion, RexxUtil's files,
   stems and INI files, and the queue filled by a command's output. */
numeric digits 30
big = 2**31; bigger = 2**32; huge = 2**63 + 1
say big bigger huge big * bigger - 1 huge // 7 (2**64 - 1) % 3
say 1 / 7 (2**62) * 4 + 3 format(2**40, , , , 0) 12345678901234567890.5 * 3
numeric digits 9
stem. = 'unset'
stem.2147483648 = 'past 2**31'; stem.4294967296 = 'past 2**32'
stem.4294967297 = 'and one more'; i = 2**32 + 1
say stem.2147483648 '|' stem.4294967296 '|' stem.i '|' stem.4294967295
say c2x(d2c(305419896, 4)) c2d('12345678'x) c2d('FFFFFFFF'x) c2d('FFFFFFFF'x, 4)
say c2x(d2c(-2, 4)) c2x(d2c(-2, 8)) c2d('80000000'x, 4) c2x(reverse(d2c(258, 4)))
numeric digits 20
say c2x(d2c(1311768467294899695, 8)) c2d('0123456789ABCDEF'x) c2d('FFFFFFFFFFFFFFFE'x, 8)
say c2x(bitand('F0F0F0F0'x, '3C3C3C3C'x)) x2d('7FFFFFFF') x2d('FFFFFFFF', 8) d2x(4294967296)
numeric digits 9
say 'fact 25:' fact(25) 'depth:' depth(2000)

call rxfuncadd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
call SysLoadFuncs
dir = SysTempFileName('/tmp/tempus-cross-????????')
call SysMkDir dir
file = dir'/data.txt'
do n = 1 to 3
  call lineout file, 'line' n 'of' 2**(31 + n)
end
call lineout file
call SysFileSearch 'of', file, 'found.', 'N'
say 'found' found.0':' found.1 '/' found.3
/* The target in either case at every place of a sixteen-byte step, after
   a decoy of its first letter. */
cases = dir'/cases.txt'
do k = 0 to 40
  call lineout cases, copies('x', k)'N'copies('y', k // 17)'needLE' k
end
call lineout cases
call SysFileSearch 'NEEDLE', cases, 'hits.'
sum = 0
do i = 1 to hits.0; sum = sum + word(hits.i, words(hits.i)); end
say 'either case' hits.0 sum
call SysFileTree dir'/*', 'files.', 'FO'
say 'files' files.0 substr(files.1, lastpos('/', files.1) + 1)
call SysStemSort 'found.', 'D'
say 'sorted' found.1
ini = dir'/x.ini'
call SysIni ini, 'App', 'Key', 'Value' 2**33
say 'ini' SysIni(ini, 'App', 'Key')
call SysIni ini, 'App', 'ALL:', 'keys.'
say 'keys' keys.0 keys.1
call SysFileDelete ini
call SysFileDelete file
call SysFileDelete cases
call SysRmDir dir

'printf "%s\n" alpha beta gamma | rxqueue'
say 'queued' queued()
do queued()
  parse pull line
  say 'pulled' line
end
say 'line' sourceline(1) sourceline()
exit 0

fact: procedure
  parse arg n
  if n <= 1 then return 1
  return n * fact(n - 1)

depth: procedure
  parse arg n
  if n = 0 then return 0
  return 1 + depth(n - 1)
