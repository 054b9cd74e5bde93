/* A module starts in the program's start environment (SYSTEM), not in its
   caller's current one. */
address path
call where
'echo back in the caller'
say 'caller: rc' rc address()
