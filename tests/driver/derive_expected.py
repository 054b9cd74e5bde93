#!/usr/bin/env python3
"""Writes the expected standard output of build/tempus for one fixed day.

The calendar comes from Python's datetime, not from the package: day counts,
weekdays and days of the year are datetime's, and the date texts are built
here by the package's rules (a year of one or two characters is a year of
the 1900s; E, G, I, O and U write a year that begins with 19 in two digits;
a false Julian yyddd date reads its year as the 1900s).

Usage: derive_expected.py YYYY-MM-DD > expected/YYYY-MM-DD.out
"""
import datetime
import sys

MONTHS = ("January February March April May June July August September "
          "October November December").split()
WEEKDAYS = "Monday Tuesday Wednesday Thursday Friday Saturday Sunday".split()
DAY_ONE = datetime.date(1, 1, 1)


def usa(d):
    """mm/dd/yyyy, the package's full form."""
    return f"{d.month:02}/{d.day:02}/{d.year:04}"


def shorten(text):
    """The year rule of E, G, I, O and U: the first '/' field longer than
    two characters that begins with 19 keeps its last two characters."""
    fields = text.split("/")
    for i, field in enumerate(fields):
        if len(field) > 2 and field.startswith("19"):
            fields[i] = field[-2:]
            break
    return "/".join(fields)


def day_of_year(d):
    return d.timetuple().tm_yday


def julian(d):
    """yyddd: two year digits, three-digit day of the year."""
    return f"{d.year % 100:02}{day_of_year(d):03}"


def from_julian(yyddd):
    """A yyddd date read with its year in the 1900s."""
    start = datetime.date(1900 + int(yyddd[:2]), 1, 1)
    return start + datetime.timedelta(days=int(yyddd[2:]) - 1)


def normal(d):
    """Options L and N: dd Mon yyyy."""
    return f"{d.day:02} {MONTHS[d.month - 1][:3]} {d.year:04}"


def century_days(d):
    """Days from 1 January of the century year, both ends counted."""
    century = d.year // 100 * 100
    if century < 100:
        century = 1900
    return (d - datetime.date(century, 1, 1)).days + 1


def weekday_number(d):
    """1 for Sunday up to 7 for Saturday."""
    return (d.isoweekday() % 7) + 1


def lines(today):
    day = datetime.timedelta(days=1)
    this = usa(today)
    jtoday = julian(today)
    d8806 = datetime.date(1988, 6, 1)
    d9601 = datetime.date(1996, 1, 1)
    yy = f"{today.year % 100:02}"
    date_b = (today - DAY_ONE).days
    date_e = f"{today.day:02}/{today.month:02}/{yy}"
    date_o = f"{yy}/{today.month:02}/{today.day:02}"
    date_s = f"{today.year:04}{today.month:02}{today.day:02}"
    date_u = f"{today.month:02}/{today.day:02}/{yy}"
    weekday = WEEKDAYS[today.weekday()]
    text = f"{MONTHS[today.month - 1]} {today.day}, {today.year}"
    days_1996 = abs((today - d9601).days)
    return [
        # screen 1
        f"Testing Tempus functions...   Using: {this}",
        "",
        "Testing NULL Function:",
        f"   Tempus()        => {normal(today)}",
        f"   Tempus(,Today ) => {normal(today)}",
        "",
        "Testing B emulation:",
        f"   Tempus( B, Today ) => {date_b}",
        f"   Date(B)            => {date_b}",
        "",
        "Testing C emulation:",
        f"   Tempus( C, Today ) => {century_days(today)}",
        "   Date(C)            => OS/2 Returns ERROR",
        "",
        "Testing D emulation:",
        f"   Tempus( D, Today )  => {day_of_year(today)}",
        f"   Date(D)             => {day_of_year(today)}",
        "",
        "Testing E emulation:",
        f"   Tempus( E, Today ) => {shorten(f'{today.day:02}/{today.month:02}/{today.year:04}')}",
        f"   Date(E)            => {date_e}",
        "",
        # screen 2
        "Convert Julian to US Gregorian:",
        f"    Tempus( G, {jtoday} ) => {shorten(usa(from_julian(jtoday)))}",
        "",
        "Calculate new date incremented +/- days from given date:",
        f"    Tempus( I,, 1 )        => {shorten(usa(today + day))}",
        f"    Tempus( I, Today, 10 ) => {shorten(usa(today + 10 * day))}",
        f"    Tempus( I, Today, -5 ) => {shorten(usa(today - 5 * day))}",
        "",
        "Testing J emulation:",
        f"   Tempus( j, Today )  => {jtoday}",
        "   Date(J)             => ERROR returned by OS/2",
        "",
        "Testing L emulation:",
        f"   Tempus( L )             => {normal(today)}",
        f"   Tempus( L, Today )      => {normal(today)}",
        f"   Tempus( L, '06/01/88' ) => {normal(d8806)}",
        "",
        # screen 3
        "Testing M emulation:",
        f"   Tempus( M, Today ) => {MONTHS[today.month - 1]}",
        f"   Date(M)            => {MONTHS[today.month - 1]}",
        "",
        "Testing N emulation:",
        f"   Tempus( N )             => {normal(today)}",
        f"   Tempus( N, Today )      => {normal(today)}",
        f"   Tempus( N, '06/01/88' ) => {normal(d8806)}",
        "",
        "Testing O emulation:",
        f"   Tempus( O, Today )  => {shorten(f'{today.year:04}/{today.month:02}/{today.day:02}')}",
        f"   Date(O)             => {date_o}",
        "",
        "Calculate # of days passed between 2 given dates:",
        f"    Tempus( P, Today, '01/01/1996' ) => {days_1996}",
        f"    Tempus( P, '01/01/96', Today )   => {days_1996}",
        "",
        # screen 4
        "Calculate the calendar quarter for a given date:",
        f"    Tempus( Q, Today )      => {(today.month - 1) // 3 + 1}",
        "    Tempus( Q, '02/15/94' ) => 1",
        "",
        "Testing S emulation:",
        f"   Tempus( S, Today ) => {date_s}",
        f"   Date(S)            => {date_s}",
        "",
        "Testing the Text switch:",
        f"   Tempus( T, Today )       => {text}",
        "   Tempus( T, '01/09/2001') => January 9, 2001",
        "",
        "Testing U emulation:",
        f"   Tempus( U, Today ) => {shorten(this)}",
        f"   Date(U)            => {date_u}",
        "",
        # screen 5
        "",
        "",
        "Validate a given date:",
        "   Tempus( V, '07/04/1776' ) => 1 <- date valid",
        "   Tempus( V, Today )        => 1 <- date valid",
        "   Tempus( V, 'a1/01/2000' ) => 0 <- invalid month",
        "   Tempus( V, '01/33/94' )   => 0 <- invalid day",
        "   Tempus( V, '02/29/94' )   => 0 <- not a leap year",
        "",
        "Testing W emulation:",
        f"   Tempus( W, Today ) => {weekday}",
        f"   Date(W)            => {weekday}",
        "",
        "Calculate the Day (1-7) of the week for given date:",
        f"    Tempus( Y, Today ) => {weekday_number(today)}",
        "",
    ]


def main():
    today = datetime.date.fromisoformat(sys.argv[1])
    out = lines(today)
    assert len(out) == 88, len(out)
    sys.stdout.write("".join(line + "\n" for line in out))


if __name__ == "__main__":
    main()
