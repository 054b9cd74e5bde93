/* Names of ids that /etc/passwd and /etc/group may not hold. */
say "user:" userid()
parse value stream("owned.txt", "c", "fstat") with . . . . owner group .
say "owner:" owner group
