"""Bounded fuzz run: some thousands of calls of Tempus with hostile arguments.

First a sweep puts every hostile token in every argument position of every
option (alone, and as the month, day or year of a date); then a random run
with a fixed seed mixes them. The tokens: long digit runs, exponents at and
past the interpreter's limits, signs, points, blanks, tabs, control
characters, bytes above 127, empty and very long strings. A second sweep
writes short numbers in every form the language knows (signs, points,
exponents) as a yyddd date and as each part of a USA date. The run must
answer every call, write nothing to standard error and end normally; V must
answer "0" or "1", and a failing call must answer exactly "0". A call that
does not fail must have had its dates in the strict forms (a yyddd date of
five digits, USA parts of a sign and digits, white space aside), and U must
answer its date as written, a four-digit year of the 1900s cut to two.

usage: fuzz.py REGINA PACKAGE WORKDIR
"""
import itertools
import random
import re
import sys

import rexxrun

SEED = 1988
CALLS = 4000

NUMBERS = [
    "1E999999999", "-1E999999999", "1E-999999999", "9.99E999999999",
    "1E+999999998", "0.01E-999999999", "1E9999999999", "1E99999999",
    "1E-99999999", "123456789012345678901234567890E999999990", "0E999999999",
    "1E6", "1E5", "999999", "1000000", "1E9", "3652058", "3652059",
    "-3652058", "0.5", "-0.5", ".5", "5.", "+5", "-5", "- 5", "1.5E1",
    "0.99999999999999999999", "12E03", "1E003", "1E+03", "94.01", "0",
    "00", "000", "-0", "+.5E-3", "1e3", "5E", "E5", ".", "+", "-", "..",
]
ODD = ["", " ", "   ", "\t", "\r\n", "\x00", "\x1b[2J", "\xff\xfe", "\xa0",
       "\xe9", "/", "//", "///", "a1", "x", "'", '"', "(", ")", ",", ";",
       "%", "\x7f", "\x85"]
GOOD = ["06/01/1988", "6/1/88", "01/01/0001", "12/31/9999", "02/29/2000",
        "01/01/10000", "12/31/12345", "88153", "01009", "10", "-5"]
OPTIONS = list("ABCDEFGHIJKLMNOPQRSTUVWXYZbcegijn") + [
    "", " ", "BC", "EG", " B", "\t", "\x00", "N\x00", "\xe9", "BCDEGIJ" * 40]


LONG = ["1" * 16, "9" * 40, "0" * 39 + "6", "1234567890" * 4 + ".5", "9" * 10000,
        "0" * 50000 + "1", "06/01/1988" * 3000, " " * 20000]
DEFAULTS = {"B": ("06/01/1988", "01/01/1996"), "P": ("06/01/1988", "01/01/1996"),
            "I": ("06/01/1988", "10"), "G": ("88153", None)}


def sweep():
    """Every token in every position of every option."""
    for option in "BCDEGIJLMNOPQSTUVWY":
        first, second = DEFAULTS.get(option, ("06/01/1988", None))
        for tok in NUMBERS + ODD + LONG:
            for date in (tok, tok + "/01/1988", "06/" + tok + "/1988", "06/01/" + tok):
                yield (option, date, second)
            yield (option, first, tok)
    for tok in NUMBERS + ODD + LONG:
        yield (tok, "06/01/1988", None)


NUMBER = re.compile(r"[+-]?(\d+\.?\d*|\.\d+)(E[+-]?\d+)?$")
WHOLE = re.compile(r"[+-]?\d+$")
WHITE = " \t\n\v\f\r"


def numbers(alphabet, lengths):
    """Every text of the given lengths over alphabet that is a number."""
    for n in lengths:
        for chars in itertools.product(alphabet, repeat=n):
            text = "".join(chars)
            if NUMBER.match(text):
                yield text


def forms():
    """Numbers that equal a yyddd date or a date part but are written
    otherwise: 001E1 is 10 as a number, 1.01 a day with a fraction."""
    for text in numbers("019+-.E", [5]):
        yield ("G", text, None)
    for text in numbers("0169+-.E", range(1, 5)):
        for date in (text + "/01/1988", "06/" + text + "/1988", "06/01/" + text):
            yield ("V", date, None)
            yield ("U", date, None)


def squeeze(text):
    return "".join(c for c in text if c not in WHITE)


def strict_usa(text):
    parts = squeeze(text).split("/", 2)
    return len(parts) == 3 and all(WHOLE.match(part) for part in parts)


def form_problem(call, got):
    """Why an answer that is not a failure came from a date in a loose form,
    or None."""
    option, first, second = call
    if got == "0" or option is None or len(option) != 1:
        return None
    first = squeeze(first or "")
    if option == "G":
        if first and not (len(first) == 5 and first.isdigit()):
            return "a yyddd date that is not five digits passed"
    elif option in "BCDEIJLMNOPQSTUVWY":
        if first and not strict_usa(first):
            return "a USA date with a part that is not a sign and digits passed"
        if option in "BP" and squeeze(second or "") and not strict_usa(second):
            return "a second USA date with a part that is not a sign and digits passed"
        if option == "U" and first:
            parts = first.upper().split("/", 2)
            if len(parts[2]) == 4 and parts[2].startswith("19"):
                parts[2] = parts[2][2:]
            if got != "/".join(parts):
                return "U did not answer the date as written"
    return None


def digits(rng):
    n = rng.randint(16, 40)
    return "".join(rng.choice("0123456789") for _ in range(n))


def token(rng):
    pick = rng.random()
    if pick < 0.3:
        return rng.choice(NUMBERS)
    if pick < 0.5:
        return digits(rng)
    if pick < 0.7:
        return rng.choice(ODD)
    if pick < 0.8:
        return rng.choice(GOOD)
    return str(rng.randint(-10**6, 10**6))


def argument(rng):
    pick = rng.random()
    if pick < 0.15:
        return None
    if pick < 0.55:  # a date whose parts are hostile
        parts = [token(rng) if rng.random() < 0.5 else str(rng.randint(0, 40)) for _ in range(3)]
        return "/".join(parts) + (rng.choice(ODD) if rng.random() < 0.2 else "")
    if pick < 0.6:  # a very long string
        return rng.choice(["9", "0", "/", " ", "06/01/1988"]) * rng.randint(1000, 60000)
    if pick < 0.65:
        return "".join(chr(rng.randint(0, 255)) for _ in range(rng.randint(1, 40)))
    return token(rng)


def main():
    regina, package, workdir = sys.argv[1:4]
    rng = random.Random(SEED)
    calls = list(sweep()) + list(forms())
    for _ in range(CALLS):
        option = None if rng.random() < 0.05 else rng.choice(OPTIONS)
        calls.append((option, argument(rng), argument(rng)))
    results, stderr, status = rexxrun.run_calls(regina, package, workdir, calls, "fuzz")

    problems = []
    if status != 0:
        problems.append("interpreter ended with status %d" % status)
    if stderr:
        problems.append("standard error: " + stderr[:2000])
    if len(results) < len(calls):
        problems.append("%d calls unanswered, from Tempus%r on"
                        % (len(calls) - len(results), calls[len(results)]))
    failed = len(calls) - len(results)
    for call, got in zip(calls, results):
        option = call[0] or ""
        if option.strip(" \t\n\v\f\r") == "":  # blank: the default option
            option = "N"
        wrong = None
        if len(option) != 1 or option not in "BCDEGIJLMNOPQSTUVWY":
            wrong = "'0'" if got != "0" else None
        elif option == "V" and got not in ("0", "1"):
            wrong = "'0' or '1'"
        elif form_problem(call, got):
            wrong = "'0': " + form_problem(call, got)
        if wrong:
            failed += 1
            problems.append("Tempus%r => %r, wanted %s" % (call, got[:80], wrong))
    for line in problems[:40]:
        print("FAIL", line)
    if (status != 0 or stderr) and not failed:
        failed = 1
    print("%d passed, %d failed" % (len(calls) - failed, failed))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
