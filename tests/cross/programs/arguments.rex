/* Reads its arguments with a template list, and parses with patterns,
   positions and VALUE; the exit status comes from the arguments. */
parse arg first, second
say 'first ['first'] second ['second']'
parse value 'alpha,beta' with one ',' two
say one two
parse value '20261222' with year 5 month 7 day
say day'.'month'.'year words(first)
do i = 1 to words(first)
  say i word(first, i) length(word(first, i)) c2x(left(word(first, i), 1))
end
exit words(first) * 10 + length(second)
