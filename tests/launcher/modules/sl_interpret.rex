/* SOURCELINE called by the code that INTERPRET runs */
interpret 'say sourceline(1)'
