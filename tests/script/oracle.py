"""Checks Tempus against Python's datetime on a fixed sample of dates.

The sample spans 01/01/0001 to 12/31/9999: both ends, leap days, the days
around every century year, every month end of a set of years, the years
below 100, a spread of random days, and invalid dates (which must answer
"0" for every option). Each date is written with parts picked at random:
one digit, two digits, over-padded with zeros, a two-digit or one-digit year
for the 1900s, blanks between the parts. datetime gives the calendar facts;
the text rules (parts as written, years of the 1900s shortened) are the
package's own.

usage: oracle.py REGINA PACKAGE WORKDIR
"""
import calendar
import datetime
import random
import sys

import rexxrun

MONTHS = ("January February March April May June July August September "
          "October November December").split()
DAYS = "Sunday Monday Tuesday Wednesday Thursday Friday Saturday".split()
LAST = 3652059  # day number of 12/31/9999 counted from 01/01/0001 as 1
OPTIONS = "BCDEJLMNOQSTUVWY"


def four(year_text):
    """A year of one or two characters is a year of the 1900s."""
    return str(1900 + int(year_text)) if len(year_text) < 3 else year_text


def two(text):
    return text[-2:].rjust(2, "0")


def shorten(result):
    """The first field of four characters that begins with 19 (a year of the
    1900s written in full) loses all but its last two characters."""
    fields = result.split("/")
    for i, field in enumerate(fields):
        if len(field) == 4 and field.startswith("19"):
            fields[i] = field[-2:]
            break
    return "/".join(fields)


def usa(date):
    return shorten("%02d/%02d/%04d" % (date.month, date.day, date.year))


def write_part(rng, value):
    return rng.choice([str(value), "%02d" % value, "%03d" % value, "0000" + str(value)])


def write_year(rng, year):
    forms = ["%04d" % year, "0%04d" % year]
    if year >= 100:
        forms.append(str(year))
    if 1900 <= year <= 1999:
        forms += [str(year - 1900).rjust(2, "0")] * 3
        if year <= 1909:
            forms.append(str(year - 1900))
    return rng.choice(forms)


def expected(date, mt, dt, yt):
    """What every option of OPTIONS answers for the date written mt/dt/yt."""
    ordinal = date.toordinal()
    yday = date.timetuple().tm_yday
    weekday = date.isoweekday() % 7  # Sunday 0
    century = 100 * (int(four(yt)) // 100)
    if century < 100:
        century = 1900
    month = MONTHS[date.month - 1]
    return {
        "B": str(ordinal - 1),
        "C": str(ordinal - datetime.date(century, 1, 1).toordinal() + 1),
        "D": str(yday),
        "E": shorten(dt + "/" + mt + "/" + yt),
        "J": two(yt) + str(yday).rjust(3, "0"),
        "L": dt[-2:].rjust(2, "0") + " " + month[:3] + " " + four(yt),
        "M": month,
        "N": dt[-2:].rjust(2, "0") + " " + month[:3] + " " + four(yt),
        "O": shorten(yt + "/" + mt + "/" + dt),
        "Q": str((date.month - 1) // 3 + 1),
        "S": four(yt) + two(mt) + two(dt),
        "T": "%s %d, %s" % (month, date.day, four(yt)),
        "U": shorten(mt + "/" + dt + "/" + yt),
        "V": "1",
        "W": DAYS[weekday],
        "Y": str(weekday + 1),
    }


def sample_dates(rng):
    d = datetime.date
    dates = {d(1, 1, 1), d(9999, 12, 31), d(1984, 1, 1), d(1983, 12, 31)}
    for year in range(100, 10000, 100):
        dates.update({d(year, 1, 1), d(year, 2, 28), d(year, 3, 1), d(year - 1, 12, 31)})
    for year in rng.sample(range(1, 10000), 60) + [1900, 1988, 1999, 2000, 2001]:
        for month in range(1, 13):
            dates.add(d(year, month, calendar.monthrange(year, month)[1]))
    for year in range(4, 10000, 4):
        if year % 100 != 0 or year % 400 == 0:
            if rng.random() < 0.15:
                dates.add(d(year, 2, 29))
    for year in range(1, 121):
        dates.add(d(year, rng.randint(1, 12), rng.randint(1, 28)))
    for _ in range(1200):
        dates.add(d.fromordinal(rng.randint(1, LAST)))
    for _ in range(400):
        dates.add(d.fromordinal(rng.randint(d(1900, 1, 1).toordinal(), d(1999, 12, 31).toordinal())))
    return sorted(dates)


def invalid_dates(rng):
    """Texts that name no day: month or day out of range, 29 February of a
    common year (1900 and 2100 among them), the year 0."""
    out = ["02/29/1900", "02/29/00", "02/29/2100", "02/29/1994", "04/31/1994",
           "06/31/88", "13/01/1994", "00/01/1994", "01/00/1994", "12/32/9999",
           "01/01/0000", "02/30/2000", "09/31/0001", "11/31/9999"]
    for _ in range(150):
        year = rng.randint(1, 9999)
        month = rng.randint(1, 12)
        days = calendar.monthrange(year, month)[1]
        bad = rng.choice([(month, days + 1), (month, 0), (13, 1), (0, 15), (month, 32)])
        out.append("%02d/%02d/%04d" % (bad[0], bad[1], year))
    return out


def main():
    regina, package, workdir = sys.argv[1:4]
    rng = random.Random(20261222)
    calls, wants = [], []

    def case(call, want):
        calls.append(call)
        wants.append(want)

    dates = sample_dates(rng)
    for n, date in enumerate(dates):
        mt, dt, yt = write_part(rng, date.month), write_part(rng, date.day), write_year(rng, date.year)
        text = mt + "/" + dt + "/" + yt
        if rng.random() < 0.1:
            text = " " + mt + " / " + dt + " /" + yt + " "
        for option, want in expected(date, mt, dt, yt).items():
            case((option, text, None), want)
        other = dates[(n * 7919) % len(dates)]
        case(("P", text, "%d/%d/%04d" % (other.month, other.day, other.year)),
             str(abs(date.toordinal() - other.toordinal())))
        ordinal = date.toordinal()
        counts = [rng.randint(-ordinal, LAST - ordinal), rng.randint(-40, 40)]
        if n % 10 == 0:
            counts += [1 - ordinal, LAST - ordinal, -ordinal, LAST + 1 - ordinal]
        for count in counts:
            target = ordinal + count
            want = usa(datetime.date.fromordinal(target)) if 1 <= target <= LAST else "0"
            case(("I", text, str(count)), want)
        if n % 5 == 0:  # a fraction is dropped toward zero: -0.5 and 0.5 move nothing
            days, back = rng.randint(0, 30), rng.random() < 0.5
            target = ordinal - days if back else ordinal + days
            want = usa(datetime.date.fromordinal(target)) if 1 <= target <= LAST else "0"
            case(("I", text, ("-" if back else "") + "%d.5" % days), want)

    for text in invalid_dates(rng):
        for option in OPTIONS + "IP":
            case((option, text, None), "0")

    results, stderr, status = rexxrun.run_calls(regina, package, workdir, calls, "oracle")
    failures = 0
    if status != 0 or stderr or len(results) != len(calls):
        print("interpreter status %d, %d results for %d calls, stderr: %s"
              % (status, len(results), len(calls), stderr[:2000]))
        failures += 1
    for call, want, got in zip(calls, wants, results):
        if got != want:
            failures += 1
            if failures <= 40:
                print("FAIL Tempus%r => %r, wanted %r" % (call, got, want))
    print("%d passed, %d failed" % (len(calls) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
