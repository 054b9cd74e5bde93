/* A module starts in its caller's ADDRESS environment. */
address system
call where
'echo back in the caller'
say 'caller: rc' rc address()
