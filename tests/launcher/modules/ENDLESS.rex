call endless arg(1) + 1
