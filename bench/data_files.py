"""A bundled data file against the same file on disk.

    python3 bench/data_files.py BUILD

Generates a CSV file of 50 MB (random rows, so that it compresses as real
data does) and a program that reads it beside itself by LINEIN in a loop,
and packs the program twice with BUILD/rxpack: once with the file bundled
(--data) and nothing beside the packed file, once without, the file beside
it. Both run in one hyperfine run, the file on disk first; then the same
for a program that reads only the first line, which shows what the bundled
file costs at its first use (its bytes expanded and checked into memory).

Target: the bundled file read by LINEIN at most 1.1 times the time of the
same file on disk. Prints markdown; exits 1 only when the two do not print
the same.
"""
import os
import random
import subprocess
import sys

from measure import Failure, output, peak_kib, times, verdict

SIZE = 50 << 20
TARGET = 1.1

READ_ALL = """parse source . . me
f = filespec('path', me)'items.csv'
n = 0
do while lines(f) > 0
  line = linein(f)
  n = n + 1
end
say n
"""
READ_FIRST = """parse source . . me
say linein(filespec('path', me)'items.csv')
"""


def write_csv(path):
    rows = random.Random(1)
    with open(path, "w") as f:
        written = 0
        while written < SIZE:
            line = "%s,%d,%d.%02d\n" % (rows.choice(["apple", "pear", "plum", "fig", "kiwi"]),
                                        rows.randrange(10**6), rows.randrange(1000),
                                        rows.randrange(100))
            f.write(line)
            written += len(line)


def pack(rxpack, source, packed, *options):
    done = subprocess.run([rxpack, source, "-o", packed, "--force", *options],
                          cwd=os.path.dirname(source), capture_output=True, text=True)
    if done.returncode != 0:
        raise Failure(f"rxpack {source}: {done.stderr}")


def main(build):
    rxpack = os.path.join(os.path.abspath(build), "rxpack")
    out = os.path.join(os.path.abspath(build), "bench", "data")
    disk, alone = os.path.join(out, "disk"), os.path.join(out, "alone")
    os.makedirs(disk, exist_ok=True)
    os.makedirs(alone, exist_ok=True)
    csv = os.path.join(out, "items.csv")
    write_csv(csv)
    if not os.path.exists(os.path.join(disk, "items.csv")):
        os.link(csv, os.path.join(disk, "items.csv"))
    print("## A bundled data file (l)\n")
    print("A CSV file of 50 MB read by a packed program: bundled with --data, nothing beside "
          "the packed file, against the same program packed without it and the file beside "
          "it, in one hyperfine run each.\n")
    print("| program | on disk ms | bundled ms | × | peak memory on disk | bundled |")
    print("|---|---:|---:|---:|---:|---:|")
    ratio = None
    for name, file, text, runs in (("every line by LINEIN", "read_all.rex", READ_ALL, 5),
                                   ("the first line only", "read_first.rex", READ_FIRST, 20)):
        source = os.path.join(out, file)
        with open(source, "w") as f:
            f.write(text)
        bundled, beside = os.path.join(alone, "read"), os.path.join(disk, "read")
        pack(rxpack, source, bundled, "--data", "items.csv")
        pack(rxpack, source, beside)
        if os.listdir(alone) != ["read"] or output([bundled]) != output([beside]):
            raise Failure(f"{name}: the bundled file and the file on disk read differently")
        on_disk, packed = times([[beside], [bundled]], runs, warmup=1)
        memory = [peak_kib([beside]), peak_kib([bundled])]
        ratio = ratio or packed["median"] / on_disk["median"]
        print(f"| {name} | {on_disk['median'] * 1e3:.0f} | {packed['median'] * 1e3:.0f} "
              f"| {packed['median'] / on_disk['median']:.2f} | {memory[0]:,} KiB "
              f"| {memory[1]:,} KiB |")
    print(f"\nThe bundled file read by LINEIN: {ratio:.2f} of the time on disk. "
          f"Target, at most {TARGET}: {verdict(ratio <= TARGET)}. "
          "The bundled program's peak memory holds the file's stored and expanded bytes at "
          "its first use, until they are in the memory file it is read from (50 MB of the "
          "kernel's shared memory, not counted here, while the program runs).")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build"))
    except Failure as failure:
        print(f"bench/data_files.py: {failure}", file=sys.stderr)
        sys.exit(1)
