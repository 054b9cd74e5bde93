/* An error and a trace inside a module called from a module. */
say 'start'
say outer(3)
say 'end'
