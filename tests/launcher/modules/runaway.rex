/* A module that calls itself without end. */
call endless 1
