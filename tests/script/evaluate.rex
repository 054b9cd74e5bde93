/* Calls Tempus once for each line of a case file and writes each result in
   hex, one line per call. Run with the package appended (cat evaluate.rex
   tempus.rex). A case line holds three fields, the option and the two
   arguments: "." for an omitted argument, or "=" followed by the argument's
   text in hex. NOVALUE and LOSTDIGITS are trapped, as a caller may do: an
   unset variable in the package, or a trap that reaches the caller, stops
   the run with a message on standard error. */
signal on novalue
signal on lostdigits name novalue
parse arg file
do while lines(file) > 0
  parse value linein(file) with f.1 f.2 f.3 .
  do i = 1 to 3
    given.i = f.i \== '.'
    val.i = ''
    if given.i then val.i = x2c(substr(f.i, 2))
  end
  select
    when given.1 & given.2 & given.3 then r = Tempus(val.1, val.2, val.3)
    when given.1 & given.2 then r = Tempus(val.1, val.2)
    when given.1 & given.3 then r = Tempus(val.1, , val.3)
    when given.1 then r = Tempus(val.1)
    when given.2 & given.3 then r = Tempus(, val.2, val.3)
    when given.2 then r = Tempus(, val.2)
    when given.3 then r = Tempus(, , val.3)
    otherwise r = Tempus()
  end
  say c2x(r)
end
exit 0

novalue:
  call lineout '<stderr>', condition('C') condition('D') 'at line' sigl
  exit 3
