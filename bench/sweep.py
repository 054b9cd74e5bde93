"""Every day from 01/01/0001 to 12/31/9999 through Tempus B, W and I, checked
against Python's datetime, spread over all cores.

    python3 bench/sweep.py BUILD [FIRST LAST]

Runs BUILD/bench/sweep, bench/sweep.rex packed with the package, on stretches
of the calendar side by side, one worker per core, and compares every line
it prints with what datetime gives for that day: B the days since
01/01/0001, W the weekday's name, I with a count of 1 the next day (a year
of the 1900s written with two digits) or "0" after 12/31/9999. FIRST and
LAST (day numbers, 0 for 01/01/0001) limit the sweep to part of the range.
Prints markdown with the wall time; exits 1 on any disagreement.
"""
import datetime
import multiprocessing
import os
import subprocess
import sys
import time

from measure import ENV

LAST_DAY = 3652058  # 12/31/9999
STRETCHES_PER_WORKER = 4  # so that no worker is left with the last slow stretch alone
SHOWN = 10  # disagreements listed per stretch
NAMES = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
ORIGIN = datetime.date(1, 1, 1)


def usa(day, short_1900s=False):
    year = f"{day.year % 100:02d}" if short_1900s and 1900 <= day.year <= 1999 else f"{day.year:04d}"
    return f"{day.month:02d}/{day.day:02d}/{year}"


def expected(n):
    day = ORIGIN + datetime.timedelta(days=n)
    following = "0" if n == LAST_DAY else usa(day + datetime.timedelta(days=1), short_1900s=True)
    return f"{usa(day)} {n} {NAMES[day.weekday()]} {following}"


def sweep(job):
    """Runs one stretch; returns its first day, days checked, disagreements
    counted and the first few of them."""
    program, first, last = job
    run = subprocess.Popen([program, str(first), str(last)], env=ENV, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    checked, wrong, shown = 0, 0, []
    for n, line in zip(range(first, last + 1), run.stdout):
        checked += 1
        want = expected(n)
        if line.rstrip("\n") != want:
            wrong += 1
            if len(shown) < SHOWN:
                shown.append(f"day {n}: Tempus `{line.rstrip()}`, datetime `{want}`")
    rest = run.stdout.read()
    error = run.stderr.read()
    status = run.wait()
    if status != 0 or checked != last - first + 1 or rest:
        wrong += 1
        shown.append(f"days {first}..{last}: status {status}, {checked} lines checked, "
                     f"{len(rest.splitlines())} more lines; {error.strip()[:200]}")
    return first, checked, wrong, shown


def main(build, first=0, last=LAST_DAY):
    program = os.path.join(os.path.abspath(build), "bench", "sweep")
    workers = os.cpu_count()
    count = min(workers * STRETCHES_PER_WORKER, last - first + 1)
    bounds = [first + (last - first + 1) * i // count for i in range(count + 1)]
    jobs = [(program, bounds[i], bounds[i + 1] - 1) for i in range(count)]

    start = time.monotonic()
    results = []
    with multiprocessing.Pool(workers) as pool:
        for result in pool.imap_unordered(sweep, jobs):
            results.append(result)
            print(f"sweep: {len(results)}/{count} stretches done", file=sys.stderr)
    wall = time.monotonic() - start
    checked = sum(days for _, days, _, _ in results)
    wrong = sum(bad for _, _, bad, _ in results)
    shown = [line for _, _, _, listed in sorted(results) for line in listed]

    print("## Exhaustive sweep (d)\n")
    print(f"Days {usa(ORIGIN + datetime.timedelta(days=first))} to "
          f"{usa(ORIGIN + datetime.timedelta(days=last))}: {checked:,} days, "
          f"{3 * checked:,} calls of Tempus (B, W, I) in {wall:.1f} s wall time on {workers} "
          f"workers ({checked / wall:,.0f} days/s). Disagreements with datetime: {wrong}.")
    for line in shown:
        print(f"- {line}")
    return 1 if wrong else 0


if __name__ == "__main__":
    if len(sys.argv) not in (2, 4):
        sys.exit("usage: sweep.py BUILD [FIRST LAST]")
    sys.exit(main(sys.argv[1], *map(int, sys.argv[2:])))
