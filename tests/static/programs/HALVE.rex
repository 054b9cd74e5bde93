/* halve: half of its argument; names itself from its own first line */
parse arg n
return n / 2 'from' word(sourceline(1), 2)
