/* Half of its argument; names itself as it runs. */
parse source . . name
say "in" name
return arg(1) / 2
