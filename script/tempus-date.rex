/* tempus-date: the Tempus date functions from the shell.
 *
 *   tempus-date OPTION [FIRST [SECOND]]
 *
 * prints what Tempus(OPTION, FIRST, SECOND) answers. The option letter
 * may be given in either case. Exits 1 when the answer is the failure "0"
 * of an option whose answers are never "0" otherwise (every option but
 * B and P, whose day counts can be 0) or when B or P refused an argument,
 * saying on standard error which argument it could not use; 2 on a usage
 * error: no option, an unknown one, or too many arguments.
 *
 * The arguments arrive joined by single blanks, so an empty one shows as
 * two blanks in a row: they are taken apart at each blank, not at runs of
 * blanks, so that tempus-date I '' 90 is today plus 90 days.
 */
parse arg option ' ' first ' ' second ' ' extra
if option = '' | option = '--help' | option = '-h' then
  call Usage (option = '')
if option = '--version' then do
  parse version interpreter
  say 'tempus-date 1.0.0 ('interpreter')'
  exit 0
end
given = option
option = translate(option)
if length(option) \= 1 | pos(option, 'BCDEGIJLMNOPQSTUVWY') = 0 then do
  call lineout 'stderr', "tempus-date: unknown option '"given"'"
  call Usage 1
end
if extra <> '' then
  call Usage 1
answer = Tempus(option, first, second)
say answer
if answer \== '0' then
  exit 0
problem = Refused(option, first, second)
if problem = '' & pos(option, 'BP') > 0 then
  exit 0
if problem = '' then
  problem = 'Tempus answered 0 for' space(option first second)
call lineout 'stderr', 'tempus-date:' problem
exit 1

/* Which argument the package could not use, in the order it checks them;
   empty when every argument is one it takes. */
Refused: procedure
  parse arg option, first, second
  if first \== '' then do
    if option = 'G' then do
      if Tempus('G', first) == '0' then
        return "not a valid yyddd date: '"first"'"
    end
    else if Tempus('V', first) == '0' then
      return "not a valid date: '"first"'"
  end
  if second == '' then
    return ''
  if pos(option, 'BIP') = 0 then
    return 'option' option 'takes no second argument'
  if option \= 'I' then do
    if Tempus('V', second) == '0' then
      return "not a valid date: '"second"'"
    return ''
  end
  if \datatype(second, 'N') then
    return "not a day count: '"second"'"
  return "day count out of range for" first": '"second"'"

Usage: procedure
  arg failed
  if failed then do
    call lineout 'stderr', 'usage: tempus-date OPTION [FIRST [SECOND]] (see tempus-date --help)'
    exit 2
  end
  say 'usage: tempus-date OPTION [FIRST [SECOND]]'
  say ''
  say 'Prints the answer of the Tempus date function. Dates are mm/dd/yy or'
  say 'mm/dd/yyyy (a two-digit year is a year of the 1900s); an omitted date'
  say 'is today. The answer "0" means the option or an argument is not valid;'
  say 'the exit status is then 1, and standard error says which argument could'
  say 'not be used (B and P, whose day counts can be 0, exit 0 on a "0" for'
  say 'arguments they take). A usage error (no option, an unknown one, too'
  say 'many arguments) exits 2. tempus-date --version shows the version.'
  say ''
  say '  B date [date2]   days since 01/01/0001      B 06/01/1988     -> 725888'
  say '  C date           days since the century     C 06/01/1988     -> 32294'
  say '  D date           day of the year            D 06/01/1988     -> 153'
  say '  E date           dd/mm/yy                   E 06/01/1988     -> 01/06/88'
  say '  G yyddd          date of a yyddd date       G 88153          -> 06/01/88'
  say '  I date days      date moved by days         I 06/01/88 10    -> 06/11/88'
  say '  J date           yyddd                      J 06/01/1988     -> 88153'
  say '  L date           dd Mon yyyy                L 06/01/88       -> 01 Jun 1988'
  say '  M date           month name                 M 06/01/1988     -> June'
  say '  N date           dd Mon yyyy                N 01/09/2001     -> 09 Jan 2001'
  say '  O date           yy/mm/dd                   O 06/01/1988     -> 88/06/01'
  say '  P date date2     days between two dates     P 06/01/88 01/01/1996 -> 2770'
  say '  Q date           quarter, 1 to 4            Q 02/15/94       -> 1'
  say '  S date           yyyymmdd                   S 6/1/88         -> 19880601'
  say '  T date           Month d, yyyy              T 01/09/2001     -> January 9, 2001'
  say '  U date           mm/dd/yy                   U 06/01/1988     -> 06/01/88'
  say '  V date           1 when the date is valid   V 02/29/94       -> 0'
  say '  W date           weekday name               W 06/01/1988     -> Wednesday'
  say '  Y date           weekday, Sunday = 1        Y 06/01/1988     -> 4'
  exit 0
