/* Says where its commands go. */
say '  module:' address()
'echo from the module; exit 4'
say '  module: rc' rc
return
