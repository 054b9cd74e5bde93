return mainprog(arg(1))
