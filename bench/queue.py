"""What filling the queue from a host command costs: `| rxqueue`.

    python3 bench/queue.py BUILD

Packs into BUILD/bench/queue a program that queues the 1,000,000 lines of
`seq 1000000` through `| rxqueue` and pulls every one,

    'seq 1000000 | rxqueue'
    do queued(); parse pull line; end

and measures it packed and under the stock regina on the same source, in
one hyperfine run (regina before and after, so that a change of the
machine's load falls on both sides), every file of both sides evicted
from the page cache and read back first (evict.py), with their
instructions and peak memory, and the peak memory of an empty program in
both for what each needs before the queue holds anything. Targets: at most
0.95 times regina's median wall time and at most regina's peak memory. Prints markdown; exits 1
only when a program does not run as it must.
"""
import os
import re
import shutil
import subprocess
import sys

from evict import regina_files, reread
from measure import ENV, Failure, peak_kib, times

RUNS = 10
LINES = 1000000
PROGRAM = f"""'seq {LINES} | rxqueue'
n = queued()
do n
  parse pull line
end
if n \\= {LINES} | line \\= {LINES} then exit 9
exit
"""


def source(out, name, text):
    path = os.path.join(out, name + ".rex")
    with open(path, "w") as f:
        f.write(text)
    return path


def packed(build, program):
    output = program[:-len(".rex")]
    subprocess.run([os.path.join(build, "rxpack"), "-o", output, program], check=True,
                   stderr=subprocess.DEVNULL)
    return output


def ran_ok(argv):
    run = subprocess.run(argv, env=ENV, stdin=subprocess.DEVNULL, capture_output=True)
    if run.returncode != 0 or run.stdout or run.stderr:
        raise Failure(f"{' '.join(argv)}: status {run.returncode}\n{run.stdout + run.stderr}")


def instructions(argv):
    """Instructions of |argv| and every process it starts: regina reads the
    command's output in a process of its own, so a count of the first
    process alone would leave out work that the launcher does in one."""
    run = subprocess.run(
        ["valgrind", "--tool=callgrind", "--trace-children=yes", "--callgrind-out-file=/dev/null",
         *argv], env=ENV, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE, text=True)
    counts = re.findall(r"Collected : (\d+)", run.stderr)
    if run.returncode != 0 or not counts:
        raise Failure(f"callgrind on {' '.join(argv)}: status {run.returncode}\n{run.stderr}")
    return sum(int(count) for count in counts)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    out = os.path.join(build, "bench", "queue")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    filling = source(out, "filling", PROGRAM)
    empty = source(out, "empty", "exit\n")
    regina = ["regina", filling]
    ours = [packed(build, filling)]
    for argv in (regina, ours):
        ran_ok(argv)
    rows = [("regina on the source", regina), ("packed", ours), ("regina, again", regina)]
    counts = [instructions(argv) for _, argv in rows]
    reread([*regina_files(), filling, ours[0]])
    walls = times([argv for _, argv in rows], RUNS, warmup=2)
    base = (walls[0]["median"] + walls[2]["median"]) / 2
    base_min = (walls[0]["min"] + walls[2]["min"]) / 2
    ratio = walls[1]["median"] / base
    lines = ["| program | instructions, every process | × | median ms | × | min ms | × |",
             "|---|---:|---:|---:|---:|---:|---:|"]
    for (label, _), count, wall in zip(rows, counts, walls):
        lines.append(f"| {label} | {count:,} | {count / counts[0]:.2f} "
                     f"| {wall['median'] * 1e3:.3f} | {wall['median'] / base:.2f} "
                     f"| {wall['min'] * 1e3:.3f} | {wall['min'] / base_min:.2f} |")
    instruction_ratio = counts[1] / counts[0]
    empty_packed = packed(build, empty)
    peaks = [sorted(peak_kib(argv) for _ in range(5))[2]  # the median of five
             for argv in (regina, ours, ["regina", empty], [empty_packed])]

    print(f"### (h) Host command output into the queue: {LINES:,} lines through `| rxqueue`\n")
    print("\n".join(lines))
    print("\n| program | peak resident KiB (median of 5) | empty program, KiB | the queue's part, KiB |")
    print("|---|---:|---:|---:|")
    for label, peak, base in (("regina on the source", peaks[0], peaks[2]),
                              ("packed", peaks[1], peaks[3])):
        print(f"| {label} | {peak:,} | {base:,} | {peak - base:,} |")
    print(f"\nPacked: {ratio:.2f} times regina's median wall time (the mean of its two rows), "
          f"{instruction_ratio:.2f} times its instructions. Target, at most 0.95: "
          f"**{'met' if ratio <= 0.95 else 'not met'}**. Peak memory {peaks[1]:,} KiB against "
          f"regina's {peaks[0]:,}. Target, at most regina's: "
          f"**{'met' if peaks[1] <= peaks[0] else 'not met'}**.\n")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        sys.exit(f"bench/queue.py: {failure}")
