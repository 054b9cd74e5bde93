/* SOURCELINE named by a string built at run time */
name = 'SOURCE'
interpret 'say' name'LINE(1)'
