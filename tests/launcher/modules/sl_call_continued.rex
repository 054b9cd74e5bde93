/* SOURCELINE called with CALL, continued onto the next line */
call,
  sourceline 1
say result
