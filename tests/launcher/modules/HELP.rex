/* help: the first line of this module */
say sourceline(1) '('sourceline() 'lines)'
