/* A chain of 10,000 module calls. */
call cdeep 10000
say 'back'
