call inner arg(1)
say 'not reached'
return 'not reached'
inner: exit arg(1) * 10
