/* Table checks of the Tempus package, routine by routine and option by
   option. Run it with the package appended (cat cases.rex tempus.rex), so
   that the internal routines can be called directly:

     regina ./all.rex          the tables that need no clock
     regina ./all.rex today    also today's-date cases; the clock must read
                               2026-12-22 (faketime '2026-12-22 12:00:00')

   Every case is an expression and the exact string it must give. Options
   are passed as quoted letters: NOVALUE is trapped, so that any unset
   variable inside the package stops the run. */
signal on syntax
signal on novalue
parse arg mode
passed = 0
failed = 0

/* ---- years and fixed-width parts ---- */
call t '4CHARS!(88)', 1988
call t '4CHARS!(5)', 1905
call t '4CHARS!("05")', 1905
call t '4CHARS!("00")', 1900
call t '4CHARS!(-5)', 1895
call t '4CHARS!(988)', 988
call t '4CHARS!("0088")', '0088'
call t '4CHARS!(12345)', 12345
call t '2CHARS!(1988)', 88
call t '2CHARS!(2001)', '01'
call t '2CHARS!(5)', '05'
call t '2CHARS!(12345)', 45
call t 'Century!(1988)', 1900
call t 'Century!(2000)', 2000
call t 'Century!(2099)', 2000
call t 'Century!(988)', 900
call t 'Century!(100)', 100
call t 'Century!("0050")', 1900
call t 'Century!(99)', 1900
call t 'Usa4Year!(6, 1, 1988)', '06/01/1988'
call t 'Usa4Year!(6, 1, 88)', '06/01/0088'
call t 'Usa4Year!(1, 1, 1)', '01/01/0001'
call t 'Usa4Year!(12, 31, 10000)', '12/31/0000'
call t 'Usa4Year!(123, 1, 1988)', '23/01/1988'

/* ---- day numbers ---- */
call t 'CalcJulian!(1, 1, "0001")', 1721426
call t 'CalcJulian!(12, 31, 9999)', 5373484
call t 'CalcJulian!(1, 1, 1984)', 2445701
call t 'CalcJulian!(6, 1, 1988)', 2447314
call t 'CalcJulian!(2, 29, 2000)', 2451604
call t 'CalcJulian!(1, 1, 1)', 2415386
call t 'CalcJulian!(2, 29, 1900)', 2415080
call t 'CalcJulian!(3, 1, 1900)', 2415080
call t 'CalcJulian!(10, 4, 1582)', 2299150
call t 'CalcJulian!(10, 15, 1582)', 2299161
call t 'CalcJulian!(13, 1, 1994)', CalcJulian!(1, 1, 1995)
call t 'CalcJulian!(14, 1, 1994)', CalcJulian!(2, 1, 1995)
call t 'CalcJulian!(0, 1, 1994)', CalcJulian!(12, 1, 1993)
call t 'CalcJulian!(3, 0, 1994)', CalcJulian!(2, 28, 1994)
call t 'CalcJulian!(1, 32, 1994)', CalcJulian!(2, 1, 1994)
call t 'CalcGreg!(1721426)', '01/01/0001'
call t 'CalcGreg!(5373484)', '12/31/9999'
call t 'CalcGreg!(1721425)', '12/31/0000'
call t 'CalcGreg!(5373485)', '01/01/0000'
call t 'CalcGreg!(2451604)', '02/29/2000'
call t 'CalcGreg!(2415080)', '03/01/1900'
call t 'TJul2FJul!(2447314)', 88153
call t 'TJul2FJul!(CalcJulian!(1, 1, 2000))', '00001'
call t 'TJul2FJul!(1721426)', '01001'
call t 'FJul2TJul!(88153)', 2447314
call t 'FJul2TJul!("00001")', 2415021
call t 'FJul2TJul!("00366")', CalcJulian!(1, 1, 1901)
call t 'TJul2FJul!(FJul2TJul!(94366))', 95001

/* ---- validation ---- */
call t 'ValidUsa!("07/04/1776")', 1
call t 'ValidUsa!("a1/01/2000")', 0
call t 'ValidUsa!("01/33/94")', 0
call t 'ValidUsa!("02/29/94")', 0
call t 'ValidUsa!("02/29/2000")', 1
call t 'ValidUsa!("2/29/96")', 1
call t 'ValidUsa!("02/29/1900")', 0
call t 'ValidUsa!("02/29/00")', 0
call t 'ValidUsa!("04/31/94")', 0
call t 'ValidUsa!("13/01/1994")', 0
call t 'ValidUsa!("00/01/1994")', 0
call t 'ValidUsa!("01/00/1994")', 0
call t 'ValidUsa!("12/31/9999")', 1
call t 'ValidUsa!("001/01/94")', 1
call t 'ValidUsa!("06/001/1988")', 1
call t 'ValidUsa!("01/01")', 0
call t 'ValidUsa!("01/01/")', 0
call t 'ValidUsa!("0101/94")', 0
call t 'ValidUsa!("01/01/94/5")', 0
call t 'ValidUsa!("1/1/94 x")', 1
call t 'ValidUsa!("1/1/94x")', 0
call t 'ValidUsa!("01/01/1")', 1
call t 'ValidUsa!("01/01/-5")', 1
call t 'ValidUsa!("01/01/0001")', 1
call t 'ValidUsa!("02/29/0000")', 0
call t 'ValidUsa!("03/01/0000")', 1
call t 'ValidUsa!("01/01/-100")', 0
call t 'ValidUsa!("01/01/10000")', 1
call t 'ValidUsa!("12/31/12345")', 1
call t 'ValidFJulian!(94001)', 1
call t 'ValidFJulian!(96366)', 1
call t 'ValidFJulian!("00001")', 1
call t 'ValidFJulian!("01009")', 1
call t 'ValidFJulian!(94366)', 0
call t 'ValidFJulian!("00366")', 0
call t 'ValidFJulian!(94000)', 0
call t 'ValidFJulian!(9401)', 0
call t 'ValidFJulian!(940001)', 0
call t 'ValidFJulian!("abcde")', 0
call t 'ValidFJulian!("94.01")', 0

/* ---- the options on the two sample dates ---- */
call t 'Tempus("B", "06/01/1988")', 725888
call t 'Tempus("C", "06/01/1988")', 32294
call t 'Tempus("D", "06/01/1988")', 153
call t 'Tempus("E", "06/01/1988")', '01/06/88'
call t 'Tempus("J", "06/01/1988")', 88153
call t 'Tempus("L", "06/01/1988")', '01 Jun 1988'
call t 'Tempus("M", "06/01/1988")', 'June'
call t 'Tempus("N", "06/01/1988")', '01 Jun 1988'
call t 'Tempus("O", "06/01/1988")', '88/06/01'
call t 'Tempus("Q", "06/01/1988")', 2
call t 'Tempus("S", "06/01/1988")', 19880601
call t 'Tempus("T", "06/01/1988")', 'June 1, 1988'
call t 'Tempus("U", "06/01/1988")', '06/01/88'
call t 'Tempus("V", "06/01/1988")', 1
call t 'Tempus("W", "06/01/1988")', 'Wednesday'
call t 'Tempus("Y", "06/01/1988")', 4
call t 'Tempus("C", "01/09/2001")', 375
call t 'Tempus("D", "01/09/2001")', 9
call t 'Tempus("E", "01/09/2001")', '09/01/2001'
call t 'Tempus("J", "01/09/2001")', '01009'
call t 'Tempus("N", "01/09/2001")', '09 Jan 2001'
call t 'Tempus("O", "01/09/2001")', '2001/01/09'
call t 'Tempus("S", "01/09/2001")', 20010109
call t 'Tempus("T", "01/09/2001")', 'January 9, 2001'
call t 'Tempus("U", "01/09/2001")', '01/09/2001'
call t 'Tempus("W", "01/09/2001")', 'Tuesday'
call t 'Tempus("Y", "01/09/2001")', 3

/* ---- parts as written, short and long years ---- */
call t 'Tempus("E", "6/1/88")', '1/6/88'
call t 'Tempus("O", "6/1/88")', '88/6/1'
call t 'Tempus("S", "6/1/88")', 19880601
call t 'Tempus("T", "6/1/88")', 'June 1, 1988'
call t 'Tempus("N", "6/1/88")', '01 Jun 1988'
call t 'Tempus("U", "6/1/1988")', '6/1/88'
call t 'Tempus("S", "06/01/05")', 19050601
call t 'Tempus("D", "06/01/05")', 152
call t 'Tempus("Y", "06/01/05")', 5
call t 'Tempus("E", "06/01/05")', '01/06/05'
call t 'Tempus("O", "06/01/05")', '05/06/01'
call t 'Tempus("T", "06/001/1988")', 'June 1, 1988'
call t 'Tempus("E", "06/001/1988")', '001/06/88'
call t 'Tempus("D", "06/001/1988")', 153
call t 'Tempus("S", "06/01/988")', 9880601
call t 'Tempus("T", "06/01/988")', 'June 1, 988'
call t 'Tempus("E", "06/01/988")', '01/06/988'
call t 'Tempus("U", "06/01/19")', '06/01/19'
call t 'Tempus("E", "06/19/1988")', '19/06/88'
call t 'Tempus("O", "06/01/190")', '190/06/01'
call t 'Tempus("D", "02/29/2000")', 60
call t 'Tempus("Y", "02/29/2000")', 3
call t 'Tempus("D", "03/01/1900")', 60
call t 'Tempus("Y", "12/31/1983")', 7
call t 'Tempus("W", "12/31/1983")', 'Saturday'
call t 'Tempus("W", "07/04/1776")', 'Thursday'
call t 'Tempus("Y", "07/04/1776")', 5
call t 'Tempus("C", "01/01/2000")', 1
call t 'Tempus("D", "01/01/0001")', 1
call t 'Tempus("W", "01/01/0001")', 'Monday'
call t 'Tempus("S", "01/01/0001")', '00010101'
call t 'Tempus("D", "12/31/9999")', 365
call t 'Tempus("W", "12/31/9999")', 'Friday'
call t 'Tempus("J", "12/31/9999")', 99365
call t 'Tempus("T", "12/31/12345")', 'December 31, 12345'
call t 'Tempus("B", "01/01/10000")', 3652059
call t 'Tempus("Q", "3/31/94")', 1
call t 'Tempus("Q", "4/1/94")', 2
call t 'Tempus("Q", "06/30/94")', 2
call t 'Tempus("Q", "07/01/94")', 3
call t 'Tempus("Q", "09/30/94")', 3
call t 'Tempus("Q", "10/01/94")', 4

/* ---- day arithmetic: B, P, I, G ---- */
call t 'Tempus("B", "01/01/0001")', 0
call t 'Tempus("B", "12/31/9999")', 3652058
call t 'Tempus("B", "01/01/1996")', 728658
call t 'Tempus("B", "06/01/1988", "01/01/1996")', 725888
call t 'Tempus("B", "06/01/1988", "02/30/1996")', 0
call t 'Tempus("P", "06/01/1988", "01/01/1996")', 2770
call t 'Tempus("P", "01/01/1996", "06/01/1988")', 2770
call t 'Tempus("P", "06/01/88", "06/01/1988")', 0
call t 'Tempus("P", "06/01/1988", "x")', 0
call t 'Tempus("I", "06/01/1988", 10)', '06/11/88'
call t 'Tempus("I", "06/01/1988", -5)', '05/27/88'
call t 'Tempus("I", "06/01/1988", 0)', '06/01/88'
call t 'Tempus("I", "06/01/1988", "+3")', '06/04/88'
call t 'Tempus("I", "6/1/88")', '06/01/88'
call t 'Tempus("I", "06/01/1988", "ten")', 0
call t 'Tempus("I", "12/31/1999", 1)', '01/01/2000'
call t 'Tempus("I", "02/28/1900", 1)', '03/01/00'
call t 'Tempus("I", "02/28/2000", 1)', '02/29/2000'
call t 'Tempus("I", "01/01/0001", -1)', 0
call t 'Tempus("I", "01/01/0001", 0)', '01/01/0001'
call t 'Tempus("I", "01/02/0001", -1)', '01/01/0001'
call t 'Tempus("I", "12/31/9999", 1)', 0
call t 'Tempus("I", "12/31/9999", 0)', '12/31/9999'
call t 'Tempus("I", "01/01/0001", 3652058)', '12/31/9999'
call t 'Tempus("I", "01/01/0001", 3652059)', 0
call t 'Tempus("I", "12/31/9999", -3652058)', '01/01/0001'
call t 'Tempus("I", "12/31/9999", -3652059)', 0
call t 'Tempus("G", 88153)', '06/01/88'
call t 'Tempus("G", "00060")', '03/01/00'
call t 'Tempus("G", "01009")', '01/09/01'
call t 'Tempus("G", 88366)', '12/31/88'
call t 'Tempus("G", 94366)', 0
call t 'Tempus("G", 88153, 1)', 0

/* ---- entry and argument gate ---- */
call t 'Tempus(, "06/01/88")', '01 Jun 1988'
call t 'Tempus("   ", "06/01/88")', '01 Jun 1988'
call t 'Tempus("b", "06/01/88")', 0
call t 'Tempus(" B", "06/01/88")', 0
call t 'Tempus("V", " 06 / 01 / 88 ")', 1
call t 'Tempus("U", " 06 / 01 / 88 ")', '06/01/88'
call t 'Tempus("E", "06/01/1988", "x")', 0
call t 'Tempus("E", "06/01/1988", "   ")', '01/06/88'
call t 'Tempus("V", "02/29/94")', 0
call t 'Tempus("V", "a1/01/2000")', 0
call t 'Tempus("V", "01/33/94")', 0
upper = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'
lower = 'abcdefghijklmnopqrstuvwxyz'
do i = 1 to 26
  if pos(substr(upper, i, 1), 'AFHKRXZ') > 0 then
    call t 'Tempus("'substr(upper, i, 1)'", "06/01/1988")', 0
  call t 'Tempus("'substr(lower, i, 1)'", "06/01/1988")', 0
end
call t 'Tempus("BC", "06/01/1988")', 0
call t 'Tempus("EG", "06/01/1988")', 0
call t 'Tempus("G", "12E03")', 0
call t 'Tempus("G", "1E003")', 0
call t 'Tempus("G", "1E+03")', 0

/* ---- the state stem after a call ---- */
call Tempus 'I', ' 6 / 1 / 88 ', ' 10 '
call t 'tps!.switch tps!.firstparm tps!.secondparm tps!.error', 'I 6/1/88 10 0'
call Tempus 'E', '01/09/2001'
call t 'tps!.switch tps!.firstparm "["tps!.secondparm"]" tps!.error', 'E 01/09/2001 [] 0'
call Tempus 'I', '12/31/9999', 1
call t 'tps!.error', 1
call Tempus 'X', ' 1 / 1 / 88 '
call t 'tps!.firstparm', ' 1 / 1 / 88 '
call t 'tps!.param1_USA_Opts tps!.P1FJSwitch tps!.P2FJopts tps!.P2UsaOpts',,
       'BCDEIJLMNOPQSTUVWY G I BP'

/* ---- numbers that the arithmetic cannot carry answer 0 ---- */
big = '1E999999999'
call t 'Tempus("V", "'big'/01/1988")', 0
call t 'Tempus("V", "06/'big'/1988")', 0
call t 'Tempus("V", "06/01/'big'")', 0
call t 'Tempus("I", "06/01/1988", "'big'")', 0
call t 'Tempus("I", "06/01/1988", "-'big'")', 0
call t 'Tempus("I", "06/01/1988", "0.01E-999999999")', 0
call t 'Tempus("V", "06/0.01E-999999999/1988")', 0
call t 'Tempus("V", "06/01/1E99999999")', 0
call t 'Tempus("I", "06/01/1988", "1E999999")', 0
call t 'Tempus("V", "06/01/'copies(9, 40)'")', 0
call t 'Tempus("V", "'copies(0, 38)'06/01/1988")', 1
call t 'Tempus("S", "'copies(0, 38)'06/'copies(0, 20)'1/1988")', 19880601
call t 'Tempus("V", "01/01/999999")', 1
call t 'Tempus("V", "01/01/1000000")', 0
call t 'Tempus("I", "12/31/12345", -1)', 0
call t 'Tempus("I", "01/01/10000", -1)', '12/31/9999'
call t 'Tempus("I", "03/01/0000", 1)', 0

/* ---- day counts with fractions and exponents; odd parts that convert back ---- */
call t 'Tempus("I", "06/01/1988", 1.5)', '06/02/88'
call t 'Tempus("I", "06/01/1988", -1.5)', '05/31/88'
call t 'Tempus("I", "06/01/1988", "0.99999999999")', '06/01/88'
call t 'Tempus("I", "06/01/1988", "-2.99999999999")', '05/30/88'
call t 'Tempus("I", "06/01/1988", "1E1")', '06/11/88'
call t 'Tempus("I", "06/01/1988", "1E-5")', '06/01/88'
call t 'Tempus("V", "-524900/15/1988")', 1
call t 'Tempus("M", "-524900/15/1988")', ''
call t 'Tempus("N", "-524900/15/1988")', '15 1988'

/* ---- strict forms: texts that the arithmetic would take for others ---- */
/* A false Julian date is five digits; a text equal to one as a number is not
   one. */
fj = '001E1 003E2 +93E2 +0001 0001. 001.9 -0001 .0001 1E+01 00010E0'
do i = 1 to words(fj)
  call t 'Tempus("G", "'word(fj, i)'")', 0
end
call t 'ValidFJulian!("001E1")', 0
call t 'Tempus("G", "00010")', '01/10/00'
call t 'Tempus("G", " 8 8 1 5 3 ")', '06/01/88'

/* A month, day or year is a sign and digits: no point, no exponent, for
   every option. */
odd = '06/1.01/1988 06/15/.0000 6.0/01/1988 0.000006E06/01/1988',
      '1E1/01/1988 06/1E0/1988 06/01/1988. 06/01/1.988E3 06/.1E1/88',
      '06/01/88.0 06/1./1988'
do i = 1 to words(odd)
  do j = 1 to length('BCDEIJLMNOQSTUVWY')
    call t 'Tempus("'substr('BCDEIJLMNOQSTUVWY', j, 1)'", "'word(odd, i)'")', 0
  end
  call t 'Tempus("P", "06/01/1988", "'word(odd, i)'")', 0
end
call t 'ValidUsa!("06/1.01/1988")', 0
/* Signs and extra zeros keep their meaning. */
call t 'Tempus("V", "01/01/-5")', 1
call t 'Tempus("S", "01/01/-5")', 18950101
call t 'Tempus("T", "+01/15/1994")', 'January 15, 1994'
call t 'Tempus("D", "06/+01/1988")', 153
call t 'Tempus("V", "06/001/1988")', 1
call t 'Tempus("V", "-06/01/1988")', 0

/* Only a four-digit year of the 1900s is shortened. */
call t 'Tempus("U", "06/01/190")', '06/01/190'
call t 'Tempus("U", "06/01/19000")', '06/01/19000'
call t 'Tempus("E", "06/01/19000")', '01/06/19000'
call t 'Tempus("O", "06/01/19999")', '19999/06/01'
call t 'Tempus("U", "06/01/1900")', '06/01/00'
call t 'Tempus("E", "12/31/1999")', '31/12/99'
call t 'Tempus("U", "06/01/01988")', '06/01/01988'
call t 'Tempus("I", "12/31/19000", 1)', 0
call t 'Tempus("I", "12/31/1899", 1)', '01/01/00'

/* Tabs, line ends, form feeds and vertical tabs are removed like blanks. */
ws = '09 0A 0B 0C 0D'
do i = 1 to words(ws)
  c = '"'word(ws, i)'"x'
  call t 'Tempus("V", "1/1/94"||'c'||"junk")', 0
  call t 'Tempus("U", 'c'||"1/1/"||'c'||"94"||'c')', '1/1/94'
  call t 'Tempus("G", "88"||'c'||"153")', '06/01/88'
  call t 'Tempus("I", "06/01/1988", 'c'||"10"||'c')', '06/11/88'
  call t 'Tempus("P", "06/01/1988", "06/04/1988"||'c')', 3
  call t 'Tempus("E", "06/01/1988", 'c')', '01/06/88'
  call t 'Tempus('c', "06/01/1988")', '01 Jun 1988'
  call t 'Tempus('c'||"B", "06/01/1988")', 0
end
call Tempus 'U', '6/1/88'||'0D0A'x
call t 'tps!.firstparm', '6/1/88'

/* ---- the caller's arithmetic settings do not reach the package ---- */
call numeric_caller

if mode == 'today' then call today_cases
say passed 'passed,' failed 'failed'
exit failed > 0

numeric_caller:
  numeric digits 5
  numeric fuzz 2
  numeric form engineering
  signal on lostdigits
  call t 'Tempus("B", "12/31/9999")', 3652058
  call t 'Tempus("V", "02/29/94")', 0
  call t 'Tempus("P", "06/01/1988", "06/04/1988")', 3
  call t 'Tempus("V", "06/1.0000000000000000001/1988")', 0
  call t 'Tempus("V", "06/01/1234567890")', 0
  call t 'Tempus("I", "06/01/1988", "1.0000000000000000001")', '06/02/88'
  return

/* Today is 12/22/2026 (a Tuesday): omitted dates carry the four-digit year. */
today_cases:
  if date('S') \== '20261222' then do
    say 'FAIL the clock reads' date('S') 'instead of 20261222'
    failed = failed + 1
    return
  end
  call t 'Tempus()', '22 Dec 2026'
  call t 'Tempus("L")', '22 Dec 2026'
  call t 'Tempus("S")', 20261222
  call t 'Tempus("U")', '12/22/2026'
  call t 'Tempus("E")', '22/12/2026'
  call t 'Tempus("O")', '2026/12/22'
  call t 'Tempus("T")', 'December 22, 2026'
  call t 'Tempus("D")', 356
  call t 'Tempus("J")', 26356
  call t 'Tempus("W")', 'Tuesday'
  call t 'Tempus("Y")', 3
  call t 'Tempus("Q")', 4
  call t 'Tempus("M")', 'December'
  call t 'Tempus("C")', 9853
  call t 'Tempus("V")', 1
  call t 'Tempus("B")', Tempus('B', '12/22/2026')
  call t 'Tempus("P", "12/22/2025")', 365
  call t 'Tempus("P", "12/22/1926")', 36525
  call t 'Tempus("P")', 0
  call t 'Tempus("B", "06/01/1988")', 725888
  call t 'Tempus("I")', '12/22/2026'
  call t 'Tempus("I",, 10)', '01/01/2027'
  call t 'Tempus("I",, -5)', '12/17/2026'
  call t 'Tempus("G")', '12/22/26'
  call t 'Tempus("J", "12/22/26")', 26356
  call t 'Tempus("S", "12/22/26")', 19261222
  return

/* One case: the expression must give exactly the wanted string. */
t: procedure expose tps!. passed failed
  parse arg expr, want
  interpret 'got =' expr
  if got == want then passed = passed + 1
  else do
    failed = failed + 1
    say 'FAIL' expr '=> "'got'", wanted "'want'"'
  end
  return

syntax:
  say 'FAIL condition SYNTAX' rc 'at line' sigl':' errortext(rc)
  exit 2
novalue:
  say 'FAIL condition NOVALUE' condition('D') 'at line' sigl
  exit 2
lostdigits:
  say 'FAIL condition LOSTDIGITS' condition('D') 'at line' sigl
  exit 2
