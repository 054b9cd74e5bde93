/* A user's program that calls Tempus as a function and as a subroutine. */
say Tempus(S, '06/01/1988')
say Tempus('T', '01/09/2001')
say Tempus(, '6/1/88')
call Tempus I, '12/31/1999', 1
say result
say Tempus(V, '02/29/1994')
exit
