/* A condition trapped, and then an error that ends the program. */
signal on syntax name caught
say 1 / 0
exit 1
caught:
say 'caught' rc errortext(rc) 'at line' sigl
signal off syntax
say 'next' 2 ** 0.5
say substr('abc', 0)
