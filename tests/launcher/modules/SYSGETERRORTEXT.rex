/* Named like a RexxUtil function. */
return 'the module' arg(1)
