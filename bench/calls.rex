/* Calls of one Tempus option, or of the interpreter's own DATE conversion
   of the same dates, for the calls benchmark.

     calls WHAT OPTION COUNT

   WHAT is TEMPUS or DATE. Makes COUNT calls, going round eight dates, and
   prints the option, the count and the seconds the calls took. DATE has no
   false Julian input, no day increment and no day difference, so it gets
   the nearest it has: for G a day number in and a USA date out, for I two
   conversions through the day number, for P one conversion to the day
   number less that of 01/01/1996. Tempus is appended to this file. */
parse arg what option count .
usa = '06/01/1988 01/09/2001 02/29/2000 07/04/1776 12/21/9999 01/01/0001 03/01/1900 10/15/1582'
do i = 1 to words(usa)
  parse value word(usa, i) with m '/' d '/' y
  date.i = m'/'d'/'y             /* what Tempus gets */
  sorted.i = y || m || d         /* the same day for DATE, yyyymmdd */
  julian.i = right(y, 2)right(Date('D', sorted.i, 'S'), 3, 0)
  base.i = Date('B', sorted.i, 'S')
end
n = words(usa)
call time 'R'
if what = 'TEMPUS' then
  select
    when option = 'G' then do k = 0 for count; i = k // n + 1; r = Tempus('G', julian.i); end
    when option = 'I' then do k = 0 for count; i = k // n + 1; r = Tempus('I', date.i, 10); end
    when option = 'P' then do k = 0 for count; i = k // n + 1; r = Tempus('P', date.i, '01/01/1996'); end
    otherwise do k = 0 for count; i = k // n + 1; r = Tempus(option, date.i); end
  end
else
  select
    when option = 'G' then do k = 0 for count; i = k // n + 1; r = Date('U', base.i, 'B'); end
    when option = 'I' then do k = 0 for count; i = k // n + 1; r = Date('U', Date('B', sorted.i, 'S') + 10, 'B'); end
    when option = 'P' then do k = 0 for count; i = k // n + 1; r = Date('B', sorted.i, 'S') - 728658; end
    otherwise do k = 0 for count; i = k // n + 1; r = Date(option, sorted.i, 'S'); end
  end
say option count time('E')
exit 0
