"""What loading the built-in RexxUtil library costs at start.

    python3 bench/rexxutil.py BUILD

Packs two programs into BUILD/bench/rexxutil, an empty one (`exit`) and one
that loads the library the usual way and ends,

    call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
    call SysLoadFuncs
    exit

and measures both in one hyperfine run (the empty program before and after,
so that a change of the machine's load falls on both sides). Target: the
loading program within 1.15 times the median wall time of the empty one.
Prints markdown; exits 1 only when a program does not run as it must.
"""
import os
import shutil
import subprocess
import sys

from measure import ENV, Failure, against_baseline

RUNS = 300
TARGET = 1.15
LOADING = """call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
call SysLoadFuncs
if RxFuncQuery('SysFileTree') \\= 0 then exit 9
exit
"""


def packed(build, out, name, source):
    program = os.path.join(out, name + ".rex")
    with open(program, "w") as f:
        f.write(source)
    output = os.path.join(out, name)
    subprocess.run([os.path.join(build, "rxpack"), "-o", output, program], check=True,
                   stderr=subprocess.DEVNULL)
    run = subprocess.run([output], env=ENV, stdin=subprocess.DEVNULL, capture_output=True)
    if run.returncode != 0 or run.stdout or run.stderr:
        raise Failure(f"{output}: status {run.returncode}\n{run.stdout + run.stderr}")
    return output


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    out = os.path.join(build, "bench", "rexxutil")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    empty = packed(build, out, "empty", "exit\n")
    loading = packed(build, out, "loading", LOADING)
    lines, ratio, instruction_ratio = against_baseline(
        ("packed empty program", [empty]), ("packed program: SysLoadFuncs, then exit", [loading]),
        RUNS)
    print("### (g) Loading RexxUtil\n")
    print("\n".join(lines))
    print(f"\n`SysLoadFuncs` then `exit`: {ratio:.2f} times the median wall time of the empty "
          f"program (the mean of its two rows), {instruction_ratio:.3f} times its "
          f"instructions. Target, within {TARGET}: "
          f"**{'met' if ratio <= TARGET else 'not met'}**.\n")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        sys.exit(f"bench/rexxutil.py: {failure}")
