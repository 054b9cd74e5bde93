"""What loading the built-in RexxUtil library costs at start, and what its
functions cost against regutil's on the same work.

    python3 bench/rexxutil.py BUILD

Packs two programs into BUILD/bench/rexxutil, an empty one (`exit`) and one
that loads the library the usual way and ends,

    call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
    call SysLoadFuncs
    exit

and measures both in one hyperfine run (the empty program before and after,
so that a change of the machine's load falls on both sides). Target: the
loading program within 1.15 times the median wall time of the empty one.

Then (j): each program of WORK runs under `regina` with its regutil library
and packed, on the same files (made in BUILD/bench/rexxutil/data), in
alternating pairs, after every file of both sides (the data, regina, its
libraries and regutil's, the source, the packed file) was evicted from the
page cache and read back (evict.py); the table gives the median of each and
the median of the pairs' ratios. Both must print the same line (but SysIni, whose answers
regutil gives otherwise). Goals: every case at most
1.0 times regutil's time, SysFileSearch of the 50 MB file at most 0.5.

Prints markdown; exits 1 only when a program does not run as it must.
"""
import os
import shutil
import statistics
import subprocess
import sys
import time

import glob

from evict import regina_files, reread
from measure import ENV, Failure, against_baseline, verdict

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


LOAD = "call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'\ncall SysLoadFuncs\n"
FILES = 20000
SEARCHED_MB = 50
# (label, program, arguments, the same output under regutil, goal)
WORK = [
    ("SysFileTree 'F', 20,000 files", "tree", ["flat/*", "F"], True, 1.0),
    ("SysFileTree 'FO'", "tree", ["flat/*", "FO"], True, 1.0),
    ("SysFileTree 'FS', 100 directories of 200", "tree", ["tree/*", "FS"], True, 1.0),
    ("SysFileTree 'FSO'", "tree", ["tree/*", "FSO"], True, 1.0),
    ("SysFileSearch, 50 MB, 1 line in 1,000 found", "search", ["big.txt", "alpha"], True, 0.5),
    ("the same, 'N'", "search", ["big.txt", "alpha", "N"], True, 0.5),
    ("the same, 'C' (none found)", "search", ["big.txt", "alpha", "C"], True, 0.5),
    ("SysFileSearch, 50 MB, 1 line in 3 found", "search", ["big.txt", "beta"], True, 0.5),
    ("SysFileSearch, a file of 40 lines 2,000 times", "small", [], True, 1.0),
    ("SysIni, 2,000 keys written then read", "ini", [], False, 1.0),
    ("SysStemSort, 200,000 elements", "sort", [], True, 1.0),
]
PROGRAMS = {
    "tree": "parse arg spec opts\ncall SysFileTree spec, 'f.', opts\nsay f.0\n",
    "search": "parse arg file target opts\ncall SysFileSearch target, file, 'l.', opts\n"
              "say l.0 length(l.1) length(l.0)\n",
    "small": "do i = 1 to 2000; call SysFileSearch 'beta', 'small.txt', 'l.'; end\n"
             "say l.0 l.40\n",
    "ini": "call SysFileDelete 'bench.ini'\n"
           "do i = 1 to 2000; call SysIni 'bench.ini', 'Section', 'Key'i, 'value' i; end\n"
           "do i = 1 to 2000; x = SysIni('bench.ini', 'Section', 'Key'i); end\nsay x\n",
    "sort": "do i = 1 to 200000; s.i = (i * 7919) // 200003; end; s.0 = 200000\n"
            "call SysStemSort 's.'\nsay s.1 s.200000\n",
}


def make_data(data):
    os.makedirs(os.path.join(data, "flat"))
    for i in range(FILES):
        open(os.path.join(data, "flat", f"f{i:05}.txt"), "w").close()
    for d in range(100):
        os.makedirs(os.path.join(data, "tree", f"d{d:03}"))
        for i in range(FILES // 100):
            open(os.path.join(data, "tree", f"d{d:03}", f"f{i:03}.txt"), "w").close()
    with open(os.path.join(data, "small.txt"), "w") as f:
        f.writelines(f"line {i} of a small file: alpha beta gamma\n" for i in range(40))
    line = 0
    with open(os.path.join(data, "big.txt"), "w", newline="") as f:
        while f.tell() < SEARCHED_MB << 20:
            words = ("Alpha beta" if line % 1000 == 0 else "beta gamma" if line % 3 == 0
                     else "gamma delta")
            end = "\r\n" if line % 7 == 0 else "\n"
            f.write(f"line {line} of the searched file: {words} epsilon zeta eta theta{end}")
            line += 1


def run_once(argv, cwd, quiet=True):
    """Wall time and output of one run; |quiet|: nothing on standard error
    (regutil's SysIni complains about the lines it reads)."""
    started = time.perf_counter()
    run = subprocess.run(argv, cwd=cwd, env=ENV, stdin=subprocess.DEVNULL, capture_output=True)
    elapsed = time.perf_counter() - started
    if run.returncode != 0 or (quiet and run.stderr):
        raise Failure(f"{' '.join(argv)}: status {run.returncode}\n{run.stderr.decode()[:500]}")
    return elapsed, run.stdout


def regina_and_regutil_files():
    """regina, its shared library and regutil's, as the benchmark runs them."""
    regutil = glob.glob("/usr/lib/*/regina-rexx/*/libregutil.so")
    return regina_files() + [os.path.realpath(p) for p in regutil]


def data_files(data):
    return [os.path.join(d, f) for d, _, files in os.walk(data) for f in files]


def against_regutil(build, out):
    data = os.path.join(out, "data")
    make_data(data)
    lines = ["| work | regina + regutil, median ms | packed, median ms | × (median of pairs) | goal |",
             "|---|---:|---:|---:|---|"]
    met = True
    for label, name, args, same, goal in WORK:
        source = os.path.join(out, name + "_work.rex")
        with open(source, "w") as f:
            f.write(LOAD + PROGRAMS[name])
        exe = os.path.join(out, name + "_work")
        if not os.path.exists(exe):
            subprocess.run([os.path.join(build, "rxpack"), "-o", exe, source], check=True,
                           stderr=subprocess.DEVNULL)
        theirs, ours, ratios = [], [], []
        reread(regina_and_regutil_files() + data_files(data) + [source, exe])
        first, _ = run_once(["regina", source, *args], data, same)
        # Enough pairs that a burst of the machine's load moves the median
        # little: the short rows take more.
        pairs = 31 if first < 0.1 else 15 if first < 0.5 else 7
        for _ in range(pairs):
            t1, said_theirs = run_once(["regina", source, *args], data, same)
            t2, said_ours = run_once([exe, *args], data)
            if same and said_theirs != said_ours:
                raise Failure(f"{label}: regutil said {said_theirs!r}, packed {said_ours!r}")
            theirs.append(t1)
            ours.append(t2)
            ratios.append(t2 / t1)
        ratio = statistics.median(ratios)
        met = met and ratio <= goal
        lines.append(f"| {label} | {statistics.median(theirs) * 1e3:.1f} "
                     f"| {statistics.median(ours) * 1e3:.1f} | {ratio:.2f} "
                     f"| {goal} {verdict(ratio <= goal)} |")
    return lines, met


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
    lines, met = against_regutil(build, out)
    print("### (j) RexxUtil against regutil on the same work\n")
    print("\n".join(lines))
    print(f"\nEvery case within its goal: **{'met' if met else 'not met'}**.\n")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        sys.exit(f"bench/rexxutil.py: {failure}")
