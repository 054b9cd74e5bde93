"""Large programs: where a pre-tokenized image should win most.

    python3 bench/large.py BUILD

Generates programs of 1,000, 10,000 and 100,000 lines (12-line routines;
the run calls two of them twenty times, so its work is the same at every
size), packs each with BUILD/rxpack and compares it with the stock regina
on the same source, each size in one hyperfine run: regina, the packed
file, regina again (a change of the machine's load falls on both sides).
The A/A column is the control: regina's second median over its first,
what the machine's noise alone gives. Before timing, every file of both sides (the packed
file; regina, libregina and the source) is evicted from the page cache and
read back (evict.py). Then the same with only each side's own files cold
(the packed file; the source), evicted before every run. Instructions
(callgrind) and peak memory beside.

Targets: packed / regina wall time at most 0.7, 0.6 and 0.5 by size; the
100,000-line packed file at most 15 MB; with its own files cold, the
10,000-line program at most 1.0. Prints markdown; exits 1 only when a
program does not print what regina prints.
"""
import os
import subprocess
import sys

from evict import regina_files, reread
from measure import Failure, instructions, output, peak_kib, times, verdict

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = [(86, 0.7), (838, 0.6), (8364, 0.5)]  # routines, target
RUNS = {86: 200, 838: 100, 8364: 30}
COLD_RUNS = 30


def program(routines):
    out = ["/* generated: %d routines of 12 lines */" % routines, "total = 0",
           "do i = 1 to 20", "  total = total + r1(i) + r%d(i)" % routines, "end",
           "say 'total' total", "exit 0"]
    for k in range(1, routines + 1):
        out += ["r%d: procedure" % k, "  parse arg x", "  y = x * %d + 1" % k,
                "  if y // 2 = 0 then y = y / 2", "  else y = y * 3 + 1",
                "  s = 'routine %d' || ' ' || y" % k, "  do j = 1 to 3", "    y = y + j", "  end",
                "  t = substr(s, 1, 10) || right(y, 5)", "  if length(t) > 100 then say t",
                "  return y"]
    return "\n".join(out) + "\n"


def main(build):
    out = os.path.join(os.path.abspath(build), "bench")
    os.makedirs(out, exist_ok=True)
    rxpack = os.path.join(build, "rxpack")
    print("## Large programs (k)\n")
    print("Each size one hyperfine run (regina, packed, regina); every file of both sides "
          "evicted and read back first. A/A: regina's second median over its first.\n")
    print("| lines | source | packed file | regina ms | packed ms | × | A/A × | CPU time × "
          "| instructions × | peak memory × |")
    print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    cold = None
    for routines, target in SIZES:
        source = os.path.join(out, f"large{routines}.rex")
        with open(source, "w") as f:
            f.write(program(routines))
        packed = source[:-len(".rex")]
        subprocess.run([rxpack, "--force", "-o", packed, source], check=True,
                       stderr=subprocess.DEVNULL)
        if output([packed]) != output(["regina", source]):
            raise Failure(f"{packed} prints other text than regina on its source")
        regina = ["regina", source]
        reread(regina_files() + [source, packed])
        walls = times([regina, [packed], regina], RUNS[routines], warmup=5)
        base = (walls[0]["median"] + walls[2]["median"]) / 2
        ratio = walls[1]["median"] / base
        control = walls[2]["median"] / walls[0]["median"]
        cpu = walls[1]["cpu"] / ((walls[0]["cpu"] + walls[2]["cpu"]) / 2)
        counts = instructions([packed]) / instructions(regina)
        peaks = peak_kib([packed]) / peak_kib(regina)
        lines = program(routines).count("\n")
        print(f"| {lines:,} | {os.path.getsize(source) / 1e6:.2f} MB "
              f"| {os.path.getsize(packed) / 1e6:.2f} MB | {base * 1e3:.2f} "
              f"| {walls[1]['median'] * 1e3:.2f} | {ratio:.3f} ({verdict(ratio <= target)}, "
              f"target {target}) | {control:.3f} | {cpu:.3f} | {counts:.3f} | {peaks:.2f} |")
        if routines == 838:
            cold = (source, packed)
        if routines == 8364:
            size = os.path.getsize(packed)
            print(f"\nThe 100,000-line packed file: {size / 1e6:.2f} MB (target at most 15 MB: "
                  f"{verdict(size <= 15e6)}).")

    source, packed = cold
    evict_cmd = lambda path: ["python3", os.path.join(HERE, "evict.py"), path]  # noqa: E731
    walls = []
    for argv, own in [(["regina", source], source), ([packed], packed),
                      (["regina", source], source)]:
        walls += times([argv], COLD_RUNS, warmup=0, prepare=evict_cmd(own))
    ratio = walls[1]["median"] / ((walls[0]["median"] + walls[2]["median"]) / 2)
    print(f"\nOnly its own files cold (evicted before each of {COLD_RUNS} runs), 10,000 lines: "
          f"regina {walls[0]['median'] * 1e3:.2f} and {walls[2]['median'] * 1e3:.2f} ms, "
          f"packed {walls[1]['median'] * 1e3:.2f} ms: {ratio:.3f} (target at most 1.0: "
          f"{verdict(ratio <= 1.0)}; A/A {walls[2]['median'] / walls[0]['median']:.3f}).")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: large.py BUILD")
    try:
        main(sys.argv[1])
    except (Failure, subprocess.CalledProcessError) as failure:
        sys.exit(f"large.py: {failure}")
