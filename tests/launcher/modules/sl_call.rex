/* SOURCELINE called with CALL */
call sourceline 1
say result
