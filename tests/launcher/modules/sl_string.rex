/* SOURCELINE called by the string that names it */
say 'SOURCELINE'(1)
say "SOURCELINE"() 'lines'
