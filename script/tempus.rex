/* Tempus: Gregorian calendar dates for REXX programs.

   result = Tempus(option, first, second)

   The option is one letter; an omitted or blank option is N. The first
   argument is a USA date, month/day/year (a false Julian date yyddd for G);
   the second is a second USA date for B and P, a day count for I, and must be
   omitted for every other option. Omitted dates are today's date. The result
   is always a string; "0" means that the option, an argument or the
   computation failed.

     B  days since 01/01/0001        P  days between the two dates
     C  days since the century began I  the date moved by a day count
     D  day of the year              J  false Julian date yyddd
     E  day/month/year               L, N  day, month abbreviation, year
     G  USA date of a yyddd date     M  month name
     O  year/month/day               Q  quarter, 1 to 4
     S  yyyymmdd                     T  month name day, year
     U  the date itself              V  1 for a valid date
     W  weekday name                 Y  weekday number, Sunday = 1

   A year written with one or two characters is a year of the 1900s (88 is
   1988, 05 is 1905); years 0 to 99 are written with three or more digits.
   E, G, I, O and U write a four-digit year of the 1900s (1900 to 1999) with
   its last two digits; every other year (190, 2001, 19000) stays as it is.

   Use: append this file to a program that ends with EXIT, or call it as an
   external function from the interpreter's search path (docs/package.md).

   Choices made in this package:

   - White space. Blanks, tabs, line feeds, carriage returns, form feeds and
     vertical tabs are removed from both arguments before anything else, so
     '1/1/94' followed by a tab and text is the date 1/1/94text (invalid).
   - Today's date. An omitted date (first or second) is today's date with its
     four-digit year, mm/dd/yyyy, read from the clock once per call, so that
     today is never taken for a day of the 1900s. A two-digit year that a
     caller writes keeps its meaning. The default of option G is today in
     the yyddd form, which holds no century and reads back as the 1900s.
   - Options. The option is exactly one letter of the list. Several letters
     (BC, EG) answer "0" like any option outside the list.
   - USA dates. The month, day and year are each an optional sign followed
     by digits (06/1.01/1988, 6.0/1/88 and 1E1/1/88 are invalid); leading
     zeros and a sign keep their meaning (06/001/1988, +01/15/1994, 01/01/-5
     are valid). A date is valid when its day number converts back to the
     three parts as written, zero-filled to mm/dd/yyyy (a longer part is
     compared by its last two or four digits). Every count answered is then
     a plain whole number and every date is made of such parts; a month
     written far out of range that still converts back (-524900/15/1988)
     has an empty name.
   - False Julian dates. A yyddd date is exactly five decimal digits whose
     day of the year exists in that year of the 1900s: 88366 is valid, 94366,
     +0001, 0001., 001.9 and 001E1 are not.
   - Day counts. A count is any number; one with a fraction loses the
     fraction toward zero before the range test: 1.5 moves one day ahead,
     -1.5 one day back, 0.999 none. The moved date must lie between
     01/01/0001 and 12/31/9999, also when the starting date lies outside
     that range.
   - Size of numbers. No argument raises a condition. A number that could
     overflow the arithmetic is refused before any arithmetic sees it (the
     answer is "0"): a month, day or year of one million or more in
     magnitude, a day count of a billion or more or with an exponent of
     more than eight digits. Within these limits every day number has at
     most nine digits and every computation on whole numbers is exact,
     01/01/10000 and 12/31/12345 included. The day conversions carry 15
     digits; everything else runs at the language's default precision,
     which Tempus sets for itself whatever its caller has set. A day count
     written with a long fraction is rounded like any number, and a
     caller's LOSTDIGITS trap does not fire for it.
*/

/* Run as an external function, the interpreter starts this file at its first
   clause: hand the call to Tempus (an omitted argument and an empty one mean
   the same to it). Appended after a program's EXIT, these lines never run. */
parse source . calltype .
if calltype = 'COMMAND' then do
  call lineout '<stderr>', 'Tempus is a function package: call it from a REXX',
                         'program (see docs/package.md).'
  exit 1
end
return Tempus(Arg(1), Arg(2), Arg(3))

/* Entry: fill the state, check the arguments, answer, shorten 19xx years. */
Tempus: procedure expose tps!.
  numeric digits
  numeric fuzz
  numeric form
  signal off lostdigits
  switchlist = 'BCDEGIJLMNOPQSTUVWY'
  tps!.error = 0
  tps!.switch = Arg(1)
  tps!.firstparm = Arg(2)
  tps!.secondparm = Arg(3)
  tps!.param1_USA_Opts = 'BCDEIJLMNOPQSTUVWY'
  tps!.P1FJSwitch = 'G'
  tps!.P2FJopts = 'I'
  tps!.P2UsaOpts = 'BP'
  if tps!.switch = '' then tps!.switch = 'N'
  tps!.error = InitArgs!(switchlist)
  retval = '0'
  if tps!.error = 0 & pos(tps!.switch, switchlist) > 0 then
    retval = GetAnswer!(tps!.switch, tps!.firstparm, tps!.secondparm)
  if tps!.error = 0 & pos(tps!.switch, 'EGIOU') > 0 then do
    parse var retval f1 '/' f2 '/' f3 .
    select
      when length(f1) = 4 & left(f1, 2) == '19' then f1 = 2CHARS!(f1)
      when length(f2) = 4 & left(f2, 2) == '19' then f2 = 2CHARS!(f2)
      when length(f3) = 4 & left(f3, 2) == '19' then f3 = 2CHARS!(f3)
      otherwise nop
    end
    retval = space(f1 '/' f2 '/' f3, 0)
  end
  if tps!.error = 1 then retval = '0'
  return retval

/* Argument gate: 0 when the call may go on, 1 when it may not. Removes
   white space, fills omitted arguments, validates the given ones. */
InitArgs!: procedure expose tps!.
  arg switches
  Problem = 0
  white = '090A0B0C0D'x  /* tab, line feed, vertical tab, form feed, return */
  today = date('S')
  usa4 = substr(today, 5, 2)'/'substr(today, 7, 2)'/'left(today, 4)
  usa2 = substr(today, 5, 2)'/'substr(today, 7, 2)'/'substr(today, 3, 2)
  sw = tps!.switch
  if length(sw) \= 1 | pos(sw, switches) = 0 then Problem = 1

  if Problem = 0 then do
    tps!.firstparm = space(translate(tps!.firstparm, '', white), 0)
    if tps!.firstparm == '' then do
      if pos(sw, tps!.param1_USA_Opts) > 0 then tps!.firstparm = usa4
      else if pos(sw, tps!.P1FJSwitch) > 0 then
        tps!.firstparm = JulianDate!(usa2)
    end
    else do
      ok = 0
      if pos(sw, tps!.param1_USA_Opts) > 0 then ok = ValidUsa!(tps!.firstparm)
      else if pos(sw, tps!.P1FJSwitch) > 0 then
        ok = ValidFJulian!(tps!.firstparm)
      if \ok then Problem = 1
    end
  end

  if Problem = 0 then do
    tps!.secondparm = space(translate(tps!.secondparm, '', white), 0)
    if tps!.secondparm == '' then do
      if pos(sw, tps!.P2UsaOpts) > 0 then tps!.secondparm = usa4
      else if pos(sw, tps!.P2FJopts) > 0 then tps!.secondparm = '0'
    end
    else do
      ok = 0
      if pos(sw, tps!.P2FJopts) > 0 then
        ok = SafeNumber!(tps!.secondparm, 1E9)
      else if pos(sw, tps!.P2UsaOpts) > 0 then
        ok = ValidUsa!(tps!.secondparm)
      if \ok then Problem = 1
    end
  end
  return Problem

/* 1 when a text is a number below limit in magnitude. The exponent is looked
   at as text first, so that no number too large or too small for the
   interpreter ever reaches arithmetic. */
SafeNumber!: procedure
  parse arg x, limit
  if \datatype(x, 'N') then return 0
  parse upper var x . 'E' exponent
  exponent = space(translate(exponent, '', '+-'||'090A0B0C0D'x), 0)
  if length(strip(exponent, 'L', '0')) > 8 then return 0
  return abs(x) < limit

/* Dispatch: the option letter picks the routine that answers. */
GetAnswer!: procedure expose tps!.
  arg SwitchCode, P1, P2
  select
    when SwitchCode = 'B' then retval = BaseDate!(P1, '01/01/0001')
    when SwitchCode = 'C' then retval = CenturyDays!(P1)
    when SwitchCode = 'D' then retval = YearDays!(P1)
    when SwitchCode = 'E' then retval = European!(P1)
    when SwitchCode = 'G' then retval = FJ2Gregorian!(tps!.firstparm)
    when SwitchCode = 'I' then
      retval = IncrementDays!(tps!.firstparm, tps!.secondparm)
    when SwitchCode = 'J' then retval = JulianDate!(P1)
    when SwitchCode = 'L' | SwitchCode = 'N' then retval = DefaultFunction!(P1)
    when SwitchCode = 'M' then retval = MonthName!(P1)
    when SwitchCode = 'O' then retval = OrderedDate!(P1)
    when SwitchCode = 'P' then
      retval = BaseDate!(tps!.firstparm, tps!.secondparm)
    when SwitchCode = 'Q' then retval = QuarterNbr!(tps!.firstparm)
    when SwitchCode = 'S' then retval = SortedDate!(P1)
    when SwitchCode = 'T' then retval = TextDate!(tps!.firstparm)
    when SwitchCode = 'U' then retval = P1
    when SwitchCode = 'V' then retval = 1
    when SwitchCode = 'W' then retval = DayName!(P1)
    when SwitchCode = 'Y' then retval = DayNumber!(tps!.firstparm)
    otherwise retval = '0'
  end
  return retval

/* Options L and N: day, month abbreviation, four-digit year. */
DefaultFunction!: procedure
  arg date
  parse var date mm '/' dd '/' yy .
  return space(right(dd, 2, '0') substr(FindMonthName!(mm), 1, 3) 4CHARS!(yy), 1)

/* ---- Day numbers (Tantzen, ACM Algorithm 199, proleptic Gregorian) ---- */

/* Month, day and year to the true Julian number. */
CalcJulian!: procedure
  month = Arg(1)
  day = Arg(2)
  year = Arg(3)
  year = 4CHARS!(year)
  numeric digits 15
  if month > 2 then month = month - 3
  else do
    month = month + 9
    year = year - 1
  end
  c = year % 100
  ya = year - 100 * c
  julian_number = 146097 * c % 4 + 1461 * ya % 4 + (153 * month + 2) % 5 ,
                  + day + 1721119
  return julian_number

/* True Julian number to the full USA form mm/dd/yyyy. */
CalcGreg!: procedure
  jn = Arg(1)
  numeric digits 15
  jn = jn - 1721119
  year = (4 * jn - 1) % 146097
  jn = 4 * jn - 1 - 146097 * year
  day = jn % 4
  jn = (4 * day + 3) % 1461
  day = 4 * day + 3 - 1461 * jn
  day = (day + 4) % 4
  month = (5 * day - 3) % 153
  day = 5 * day - 3 - 153 * month
  day = (day + 5) % 5
  year = 100 * year + jn
  if month < 10 then month = month + 3
  else do
    month = month - 9
    year = year + 1
  end
  return Usa4Year!(month, day, year)

/* True Julian number to the false Julian date yyddd. */
TJul2FJul!: procedure
  true_julian_number = Arg(1)
  greg_date = CalcGreg!(true_julian_number)
  greg_year = substr(greg_date, 7, 4)
  false_julian_day = true_julian_number - CalcJulian!(1, 1, greg_year) + 1
  retval = substr(greg_year, 3, 2) || right(false_julian_day, 3, '0')
  return retval

/* False Julian date yyddd (a year of the 1900s) to the true Julian number. */
FJul2TJul!: procedure
  false_julian_number = Arg(1)
  false_julian_year = substr(false_julian_number, 1, 2)
  false_julian_day = substr(false_julian_number, 3, 3)
  retval = CalcJulian!(1, 1, false_julian_year) + false_julian_day - 1
  return retval

/* ---- Years and fixed-width parts ---- */

/* A year of one or two characters is a year of the 1900s. */
4CHARS!: procedure
  arg retval
  if length(retval) < 3 then retval = retval + 1900
  return retval

/* The last two characters, zero-filled to two. */
2CHARS!: procedure
  arg retval
  retval = right(retval, 2, '0')
  return retval

/* First year of the century; 1900 for the years below 100. */
Century!: procedure
  arg yyyy
  retval = 100 * (yyyy % 100)
  if retval < 100 then retval = 1900
  return retval

/* Month, day and year zero-filled to mm/dd/yyyy, longer parts cut. */
Usa4Year!: procedure
  mm = Arg(1)
  dd = Arg(2)
  yyyy = Arg(3)
  retval = space(right(mm, 2, '0') '/' right(dd, 2, '0') '/' right(yyyy, 4, '0'), 0)
  return retval

/* ---- Validation: a date is valid when its day number converts back ---- */

ValidUsa!: procedure
  arg mmddyy
  parse var mmddyy mm '/' dd '/' yy .
  retval = 0
  if DatePart!(mm) & DatePart!(dd) & DatePart!(yy) then do
    yy = 4CHARS!(yy)
    if CalcGreg!(CalcJulian!(mm, dd, yy)) = Usa4Year!(mm, dd, yy) then retval = 1
  end
  return retval

/* 1 when a month, day or year is an optional sign and digits, below one
   million in magnitude. */
DatePart!: procedure
  parse arg part
  unsigned = strip(part)
  if left(unsigned, 1) = '+' | left(unsigned, 1) = '-' then
    unsigned = substr(unsigned, 2)
  if unsigned == '' | verify(unsigned, '0123456789') > 0 then return 0
  return SafeNumber!(unsigned, 1E6)

ValidFJulian!: procedure
  arg parm
  select
    when \datatype(parm, 'N') then retval = 0
    when length(parm) \= 5 then retval = 0
    when verify(parm, '0123456789') > 0 then retval = 0
    when TJul2FJul!(FJul2TJul!(parm)) \== parm then retval = 0
    otherwise retval = 1
  end
  return retval

/* ---- Formatters ---- */

/* T: month name day, year. */
TextDate!: procedure
  arg date
  parse var date mm '/' dd '/' yy .
  return space(FindMonthName!(mm) (dd + 0)',' 4CHARS!(yy), 1)

/* C: days from 1 January of the century year, both counted. */
CenturyDays!: procedure
  arg date
  parse var date mm '/' dd '/' yy .
  yy = 4CHARS!(yy)
  century_yr = Century!(yy)
  return CalcJulian!(mm, dd, yy) - CalcJulian!(1, 1, century_yr) + 1

/* D: day of the year. */
YearDays!: procedure
  arg date
  parse var date mm '/' dd '/' yy .
  yy = 4CHARS!(yy)
  return CalcJulian!(mm, dd, yy) - CalcJulian!(01, 01, yy) + 1

/* Q: calendar quarter. */
QuarterNbr!: procedure
  arg date
  parse var date mm '/' .
  junk = abs(mm)
  select
    when junk < 4 then retval = 1
    when junk > 3 & junk < 7 then retval = 2
    when junk > 6 & junk < 10 then retval = 3
    otherwise retval = 4
  end
  return retval

/* E: day/month/year as written. */
European!: procedure
  arg date
  parse var date mm '/' dd '/' yy .
  return space(dd '/' mm '/' yy, 0)

/* J: two year digits and the day of the year in three. */
JulianDate!: procedure
  arg date
  parse var date mm '/' dd '/' yy .
  return 2CHARS!(yy) || right(YearDays!(date), 3, '0')

/* M: month name. */
MonthName!: procedure
  arg date
  parse var date mm '/' .
  return FindMonthName!(mm)

/* Name of month n; empty unless n is a whole number from 1 to 12. */
FindMonthName!: procedure
  arg n
  names = 'January February March April May June July August September',
          'October November December'
  return NameOf!(names, n)

/* Word n of a list of names; empty unless n is a whole number in the list. */
NameOf!: procedure
  parse arg names, n
  if datatype(n, 'W') then
    if n >= 1 & n <= words(names) then return word(names, n % 1)
  return ''

/* O: year/month/day as written. */
OrderedDate!: procedure
  arg date
  parse var date mm '/' dd '/' yy .
  return space(yy '/' mm '/' dd, 0)

/* S: yyyymmdd. */
SortedDate!: procedure
  arg date
  parse var date mm '/' dd '/' yy .
  return space(4CHARS!(yy) 2CHARS!(mm) 2CHARS!(dd), 0)

/* Y: weekday number, Sunday = 1. */
DayNumber!: procedure
  arg date
  parse var date mm '/' dd '/' yy .
  yy = 4CHARS!(yy)
  return WeekDay!(mm, dd, yy)

/* W: weekday name. */
DayName!: procedure
  arg date
  parse var date mm '/' dd '/' yy .
  return NameOf!('Sunday Monday Tuesday Wednesday Thursday Friday Saturday',,
                 WeekDay!(mm, dd, yy))

/* Weekday number 1 (Sunday) to 7, counted from Sunday 01/01/1984. */
WeekDay!: procedure
  month = Arg(1)
  day = Arg(2)
  year = Arg(3)
  w_var = (CalcJulian!(month, day, year) - CalcJulian!(1, 1, 1984)) // 7
  if w_var >= 0 then return w_var + 1
  return w_var + 8

/* ---- Date arithmetic ---- */

/* B and P: days between two USA dates, never negative. */
BaseDate!: procedure
  parse value Arg(1) with mm1 '/' dd1 '/' yy1 .
  parse value Arg(2) with mm2 '/' dd2 '/' yy2 .
  return abs(CalcJulian!(mm1, dd1, yy1) - CalcJulian!(mm2, dd2, yy2))

/* I: the date that many whole days later, or a range error. */
IncrementDays!: procedure expose tps!.
  parm1 = Arg(1)
  parm2 = Arg(2)
  parse var parm1 mm '/' dd '/' yy .
  jn = CalcJulian!(mm, dd, yy) + trunc(parm2)
  if jn < 1721426 | jn > 5373484 then do
    tps!.error = 1
    return '0'
  end
  return CalcGreg!(jn)

/* G: the USA date of a false Julian date. */
FJ2Gregorian!: procedure
  arg fjdate
  return CalcGreg!(FJul2TJul!(fjdate))
