"""What bundled modules cost: at start when they are never called, and per
call against the same package as an external file under regina.

    python3 bench/modules.py BUILD

Packs its programs into BUILD/bench/modules and prints markdown:

- start: a one-clause program packed alone and with eight modules of a few
  hundred lines each (copies of the Tempus package) that it never calls, in
  one hyperfine run; target, within 1.1 times the program alone;
- per call: the instructions of one Tempus('W', ...) call, as the difference
  between a run of N calls and a run of none, for the package as an external
  file of the stock regina (found on REGINA_MACROS), as a bundled module of a
  packed program, and appended to the packed program.

Exits 1 only when a program does not run as it must.
"""
import os
import shutil
import subprocess
import sys

from measure import ENV, Failure, against_baseline, instructions

CALLS = 40
RUNS = 300
MAIN = """parse arg n
do n
  x = Tempus('W', '06/01/1988')
end
if n > 0 & x \\= 'Wednesday' then exit 9
exit
"""


def write(path, text):
    with open(path, "w") as f:
        f.write(text)
    return path


def rxpack(build, output, *files):
    subprocess.run([os.path.join(build, "rxpack"), "-o", output, *files], check=True,
                   stderr=subprocess.DEVNULL)
    return output


def ran_ok(argv, env=None):
    run = subprocess.run(argv, env={**ENV, **(env or {})}, stdin=subprocess.DEVNULL, capture_output=True)
    if run.returncode != 0:
        raise Failure(f"{' '.join(argv)}: status {run.returncode}\n{run.stderr.decode()}")


def per_call(argv, env=None):
    """Instructions of one call: (N calls - no call) / N."""
    for n in (0, CALLS):
        ran_ok([*argv, str(n)], env)
    return (instructions([*argv, str(CALLS)], env) - instructions([*argv, "0"], env)) / CALLS


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    tempus = os.path.join(root, "script", "tempus.rex")
    out = os.path.join(build, "bench", "modules")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(os.path.join(out, "macros"))

    start = write(os.path.join(out, "start.rex"), "exit\n")
    modules = []
    for i in range(1, 9):
        modules.append(os.path.join(out, f"UNUSED{i}.rex"))
        shutil.copy(tempus, modules[-1])
    alone = rxpack(build, os.path.join(out, "alone"), start)
    eight = rxpack(build, os.path.join(out, "eight"), start, *modules)
    for program in (alone, eight):
        ran_ok([program])
    lines, ratio, instruction_ratio = against_baseline(
        ("packed alone", [alone]), ("packed with eight unused modules", [eight]), RUNS)
    print("### Unused modules at start\n")
    print("\n".join(lines))
    print(f"\nEight unused modules of {sum(1 for _ in open(tempus))} lines: "
          f"{ratio:.2f} times the median wall time of the program alone (the mean of its two "
          f"rows), "
          f"{instruction_ratio:.3f} times its instructions. Target, within 1.1: "
          f"**{'met' if ratio <= 1.1 else 'not met'}**.\n")

    main_rex = write(os.path.join(out, "calls.rex"), MAIN)
    shutil.copy(tempus, os.path.join(out, "macros", "TEMPUS.rex"))
    module = rxpack(build, os.path.join(out, "calls-module"), main_rex, tempus)
    appended_rex = write(os.path.join(out, "calls-appended.rex"), MAIN + open(tempus).read())
    appended = rxpack(build, os.path.join(out, "calls-appended"), appended_rex)
    macros = {"REGINA_MACROS": os.path.join(out, "macros")}
    rows = [("regina, the package as an external file on REGINA_MACROS",
             per_call(["regina", main_rex], macros)),
            ("packed, the package as a bundled module", per_call([module])),
            ("packed, the package appended to the program", per_call([appended]))]
    print("### Per call: Tempus('W', '06/01/1988')\n")
    print("| how the package is found | instructions per call | × |")
    print("|---|---:|---:|")
    for label, count in rows:
        print(f"| {label} | {count:,.0f} | {count / rows[0][1]:.2f} |")
    print(f"\n({CALLS} calls against none, callgrind.) A bundled module costs "
          f"{rows[1][1] / rows[0][1]:.2f} of what regina pays for the external file, "
          f"{rows[1][1] / rows[2][1]:.2f} times the appended package.")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        sys.exit(f"bench/modules.py: {failure}")
