parse arg n
if n <= 1 then return 1
return n * fact(n - 1)
