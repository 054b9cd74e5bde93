say '  noval ran'
return
