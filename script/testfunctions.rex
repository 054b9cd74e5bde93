/* Tempus test driver: five screens of labelled results, each result of
   Tempus beside the interpreter's own DATE where DATE has the same option.

   The option letters are bare symbols that are never assigned, so each
   stands for its own name in upper case. TestFunctions has no PROCEDURE:
   its variables are the main program's, and the state stem of Tempus lives
   here between calls. The Tempus package is appended after this file. */

call TestFunctions

TestFunctions:
/* Today with its four-digit year, mm/dd/yyyy, from one reading of the clock */
ThisDate = translate('Mm/Dd/CcYy', Date('S'), 'CcYyMmDd')
"@CLS"

say "Testing Tempus functions...   Using:" ThisDate
say
say "Testing NULL Function:"
say "   Tempus()        =>" Tempus()
say "   Tempus(,Today ) =>" Tempus(, ThisDate)
say
say "Testing B emulation:"
say "   Tempus( B, Today ) =>" Tempus(b, ThisDate)
say "   Date(B)            =>" Date(b)
say
say "Testing C emulation:"
say "   Tempus( C, Today ) =>" Tempus(c, ThisDate)
say "   Date(C)            => OS/2 Returns ERROR"
say
say "Testing D emulation:"
say "   Tempus( D, Today )  =>" Tempus(D, ThisDate)
say "   Date(D)             =>" Date(D)
say
say "Testing E emulation:"
say "   Tempus( E, Today ) =>" Tempus(e, ThisDate)
say "   Date(E)            =>" Date(e)
say
"@Pause"
"@CLS"
jToday = Tempus(J, ThisDate)

say "Convert Julian to US Gregorian:"
say "    Tempus( G, "jToday" ) =>" Tempus(G, jToday)
say
say "Calculate new date incremented +/- days from given date:"
say "    Tempus( I,, 1 )        =>" Tempus(I, , 1)
say "    Tempus( I, Today, 10 ) =>" Tempus(I, ThisDate, 10)
say "    Tempus( I, Today, -5 ) =>" Tempus(I, ThisDate, -5)
say
say "Testing J emulation:"
say "   Tempus( j, Today )  =>" jToday
say "   Date(J)             => ERROR returned by OS/2"
say
say "Testing L emulation:"
say "   Tempus( L )             =>" Tempus(L)
say "   Tempus( L, Today )      =>" Tempus(L, ThisDate)
say "   Tempus( L, '06/01/88' ) =>" Tempus(L, '06/01/88')
say
"@Pause"
"@CLS"

say "Testing M emulation:"
say "   Tempus( M, Today ) =>" Tempus(m, ThisDate)
say "   Date(M)            =>" Date(m)
say
say "Testing N emulation:"
say "   Tempus( N )             =>" Tempus(N)
say "   Tempus( N, Today )      =>" Tempus(N, ThisDate)
say "   Tempus( N, '06/01/88' ) =>" Tempus(N, '06/01/88')
say
say "Testing O emulation:"
say "   Tempus( O, Today )  =>" Tempus(o, ThisDate)
say "   Date(O)             =>" Date(o)
say
say "Calculate # of days passed between 2 given dates:"
say "    Tempus( P, Today, '01/01/1996' ) =>" Tempus(P, ThisDate, '01/01/1996')
say "    Tempus( P, '01/01/96', Today )   =>" Tempus(P, '01/01/1996', ThisDate)
say
"@Pause"
"@CLS"

say "Calculate the calendar quarter for a given date:"
say "    Tempus( Q, Today )      =>" Tempus(Q, ThisDate)
say "    Tempus( Q, '02/15/94' ) =>" Tempus(Q, '02/15/94')
say
say "Testing S emulation:"
say "   Tempus( S, Today ) =>" Tempus(s, ThisDate)
say "   Date(S)            =>" Date(s)
say
say "Testing the Text switch:"
say "   Tempus( T, Today )       =>" Tempus(T, ThisDate)
say "   Tempus( T, '01/09/2001') =>" Tempus(T, '01/09/2001')
say
say "Testing U emulation:"
say "   Tempus( U, Today ) =>" Tempus(U, ThisDate)
say "   Date(U)            =>" Date(U)
say
"@Pause"
"@CLS"

say
say
say "Validate a given date:"
say "   Tempus( V, '07/04/1776' ) =>" Tempus(V, '07/04/1776') "<- date valid"
say "   Tempus( V, Today )        =>" Tempus(V, ThisDate) "<- date valid"
say "   Tempus( V, 'a1/01/2000' ) =>" Tempus(V, 'a1/01/2000') "<- invalid month"
say "   Tempus( V, '01/33/94' )   =>" Tempus(V, '01/33/94') "<- invalid day"
say "   Tempus( V, '02/29/94' )   =>" Tempus(V, '02/29/94') "<- not a leap year"
say
say "Testing W emulation:"
say "   Tempus( W, Today ) =>" Tempus(w, ThisDate)
say "   Date(W)            =>" Date(w)
say
say "Calculate the Day (1-7) of the week for given date:"
say "    Tempus( Y, Today ) =>" Tempus(Y, ThisDate)
say
exit
