return arg()
