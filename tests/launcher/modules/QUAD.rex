return twice(twice(arg(1)))
