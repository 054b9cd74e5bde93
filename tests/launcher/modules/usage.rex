/* usage: usage NAME
   Greets NAME; without one, prints these lines. */
parse arg name
if name = '' then do
  do i = 1 to 2
    say sourceline(i)
  end
  exit 2
end
say 'hello' name
