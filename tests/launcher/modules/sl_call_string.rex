/* SOURCELINE called with CALL and a string */
call 'SOURCELINE' 1
say result
