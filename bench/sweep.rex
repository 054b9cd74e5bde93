/* One stretch of the calendar through Tempus, for the exhaustive sweep.

     sweep FIRST LAST

   FIRST and LAST are day numbers counted from 01/01/0001 = 0, as DATE('B')
   counts them. For every day from FIRST to LAST it prints one line: the
   date as mm/dd/yyyy, then what Tempus answers for B, for W and for I with
   a count of 1. Lines go out 100 at a time. Tempus is appended to this file. */
parse arg first last .
nl = '0a'x
lines = ''
do n = first to last
  s = Date('S', n, 'B')
  usa = substr(s, 5, 2)'/'substr(s, 7, 2)'/'left(s, 4)
  lines = lines || usa Tempus('B', usa) Tempus('W', usa) Tempus('I', usa, 1) || nl
  if (n - first) // 100 = 99 then do
    call charout , lines
    lines = ''
  end
end
call charout , lines
exit 0
