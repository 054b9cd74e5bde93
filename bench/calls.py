"""Tempus calls per second and instructions per call, option by option,
beside the interpreter's own DATE conversion of the same dates.

    python3 bench/calls.py BUILD

Runs BUILD/bench/calls, bench/calls.rex packed with the package. Calls per
second: a timed loop inside the program (best of three runs), so start-up is
left out. Instructions per call: callgrind's count of a run of COUNT calls
less that of a run of none, divided by COUNT. Prints markdown.
"""
import concurrent.futures
import os
import subprocess
import sys

from measure import ENV, Failure, instructions

OPTIONS = "BCDEGIJLMNOPQSTUVWY"
NATIVE = "BCDEGIMNOPSUW"  # the options DATE has, or has the nearest thing to (see calls.rex)
TIMED = {"TEMPUS": 2000, "DATE": 100000}  # calls per timed run
COUNTED = {"TEMPUS": 50, "DATE": 2000}  # calls per callgrind run


def seconds(program, what, option, count):
    best = None
    for _ in range(3):
        run = subprocess.run([program, what, option, str(count)], env=ENV,
                             stdin=subprocess.DEVNULL, capture_output=True, text=True)
        words = run.stdout.split()
        if run.returncode != 0 or len(words) != 3:
            raise Failure(f"calls {what} {option} {count}: status {run.returncode}\n"
                          f"{run.stdout}{run.stderr}")
        best = min(best or float("inf"), float(words[2]))
    return best


def main(build):
    program = os.path.join(os.path.abspath(build), "bench", "calls")
    jobs = [(what, option) for what in TIMED for option in OPTIONS
            if what == "TEMPUS" or option in NATIVE]

    # callgrind's counts do not depend on the load, so they run side by side.
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        base = {what: pool.submit(instructions, [program, what, "B", "0"]) for what in TIMED}
        counted = {job: pool.submit(instructions, [program, *job, str(COUNTED[job[0]])])
                   for job in jobs}
        per_call = {job: (f.result() - base[job[0]].result()) / COUNTED[job[0]]
                    for job, f in counted.items()}
    rate = {}
    for job in jobs:
        print(f"calls: timing {' '.join(job)}", file=sys.stderr)
        rate[job] = TIMED[job[0]] / seconds(program, *job, TIMED[job[0]])

    print("## Calls per option (c)\n")
    print("| option | Tempus calls/s | Tempus instructions/call "
          "| DATE calls/s | DATE instructions/call | Tempus / DATE, instructions |")
    print("|---|---:|---:|---:|---:|---:|")
    for option in OPTIONS:
        t = ("TEMPUS", option)
        cells = [f"{rate[t]:,.0f}", f"{per_call[t]:,.0f}"]
        d = ("DATE", option)
        if d in rate:
            cells += [f"{rate[d]:,.0f}", f"{per_call[d]:,.0f}", f"{per_call[t] / per_call[d]:.0f}"]
        else:
            cells += ["", "", ""]
        print(f"| {option} | " + " | ".join(cells) + " |")
    print("\nDATE gets the same days as yyyymmdd (input option S); for G, I and P "
          "it gets the nearest conversion it has (bench/calls.rex).")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: calls.py BUILD")
    try:
        main(sys.argv[1])
    except Failure as failure:
        sys.exit(f"calls.py: {failure}")
