/* Counts its own lines and prints the last one. */
n = 0
do i = 1 to sourceline()
  n = n + 1
end
say n 'lines, the last:' sourceline(sourceline())
/* the end */
