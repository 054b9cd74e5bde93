trace r
parse arg n
y = n * 2
trace o
return y / 0
