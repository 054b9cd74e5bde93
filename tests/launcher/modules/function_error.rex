/* An error in a module whose value a module takes. */
say 'start'
say fouter(3)
