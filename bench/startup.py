"""Whole-run and start-up costs of a packed program, its size and memory.

    python3 bench/startup.py BUILD

BUILD holds the built tempus and what bench/run.sh put in BUILD/bench: the
packed empty program and the driver's source without its host commands.
Compares, each group in one run:

- the full run of tempus, the stock regina reading the same source, and the
  floor: a C program that only prints the text tempus printed (taken from a
  run under a fixed clock), linked statically and, for reference, against
  the shared C library, which every packed file has to load;
- the packed empty program against the same floor, against regina on the
  same one-clause source and against bare_start, a static RexxStart on the
  same image compiled in (bench/bare_start.cc), the floor of the
  launcher's own start;
- the size of tempus and the peak memory of these runs.

Prints markdown. Exits 1 only when a program does not run as it must; a
figure that misses its target is reported, not failed.
"""
import os
import subprocess
import sys

from evict import regina_files, reread
from measure import ENV, Failure, compare, peak_kib, verdict

DAY = "2026-12-22 12:00:00"  # the fixed clock of the run the floor text comes from
RUNS = 300
MIB = 1024 * 1024


def fixed_clock_output(argv):
    run = subprocess.run(["faketime", DAY, *argv], env=ENV, stdin=subprocess.DEVNULL,
                         capture_output=True)
    if run.returncode != 0 or run.stderr:
        raise Failure(f"{' '.join(argv)} under faketime: status {run.returncode}\n"
                      f"{run.stderr.decode(errors='replace')}")
    return run.stdout


def c_literal(text):
    """|text| (bytes) as C string literals, one per line of the text."""
    def char(b):
        c = chr(b)
        return c if 32 <= b < 127 and c not in '\\"?' else f"\\{b:03o}"
    lines = text.splitlines(keepends=True)
    return "\n".join('  "' + "".join(char(b) for b in line) + '"' for line in lines)


def build_floor(out, text):
    source = os.path.join(out, "floor.c")
    with open(source, "w") as f:
        f.write("/* Prints what one run of tempus printed, and nothing else. */\n"
                "#include <stdio.h>\n\n"
                f"static const char text[] =\n{c_literal(text)};\n\n"
                "int main(void) {\n"
                "  return fwrite(text, 1, sizeof text - 1, stdout) == sizeof text - 1 ? 0 : 1;\n"
                "}\n")
    floors = {"static": ["-static"], "dynamic": []}
    for kind, flags in floors.items():
        subprocess.run(["cc", "-O2", *flags, "-o", os.path.join(out, f"floor-{kind}"), source],
                       check=True)
        if fixed_clock_output([os.path.join(out, f"floor-{kind}")]) != text:
            raise Failure(f"floor-{kind} does not print the text it was made from")


def image_size(tempus, build):
    info = subprocess.run([os.path.join(build, "rxpack"), "--info", tempus],
                          capture_output=True, text=True, check=True).stdout
    for line in info.splitlines():
        if line.startswith("image size:"):
            return int(line.split(":")[1])
    raise Failure("rxpack --info names no image size")


def main(build):
    build = os.path.abspath(build)
    out = os.path.join(build, "bench")
    tempus = os.path.join(build, "tempus")
    source = os.path.join(out, "tempus-nohost.rex")
    empty, empty_source = os.path.join(out, "empty"), os.path.join(out, "empty.rex")
    floor, floor_dynamic = os.path.join(out, "floor-static"), os.path.join(out, "floor-dynamic")

    text = fixed_clock_output([tempus])
    lines = text.count(b"\n")
    if lines != 88:
        raise Failure(f"tempus printed {lines} lines, not 88")
    if fixed_clock_output(["regina", source]) != text:
        raise Failure("regina on the source without host commands prints other text than tempus")
    build_floor(out, text)

    print("## Full run (a)\n")
    lines, counts, walls = compare([
        ("C floor, static", [floor]),
        ("C floor, dynamic (reference)", [floor_dynamic]),
        ("regina on the source, host commands left out", ["regina", source]),
        ("build/tempus", [tempus]),
    ], RUNS)
    print("\n".join(lines))
    count_ratio, wall_ratio = counts[3] / counts[2], walls[3]["median"] / walls[2]["median"]
    print(f"\ntempus / regina: instructions {count_ratio:.2f}, median time {wall_ratio:.2f}, "
          f"min time {walls[3]['min'] / walls[2]['min']:.2f}. Target no slower than regina: "
          f"{verdict(wall_ratio <= 1.0)}.\n")

    print("## Launcher start cost: a packed empty program (b)\n")
    bare = os.path.join(build, "bare_start")
    reread([empty, bare, empty_source, *regina_files()])
    lines, counts, walls = compare([
        ("C floor, static", [floor]),
        ("C floor, dynamic (reference)", [floor_dynamic]),
        ("regina on the same one-clause source", ["regina", empty_source]),
        ("packed empty program", [empty]),
        ("bare static RexxStart on the same image", [bare]),
    ], RUNS)
    print("\n".join(lines))
    count_ratio, wall_ratio = counts[3] / counts[0], walls[3]["median"] / walls[0]["median"]
    print(f"\nempty / static floor: instructions {count_ratio:.2f}, median time {wall_ratio:.2f}. "
          f"Target within 2 times: {verdict(count_ratio <= 2 and wall_ratio <= 2)}.\n")
    count_ratio, wall_ratio = counts[3] / counts[2], walls[3]["median"] / walls[2]["median"]
    print(f"empty / regina's own start: instructions {count_ratio:.2f} (target at most 0.65: "
          f"{verdict(count_ratio <= 0.65)}), median time {wall_ratio:.2f} (target at most 0.75: "
          f"{verdict(wall_ratio <= 0.75)}).\n")
    count_ratio, wall_ratio = counts[3] / counts[4], walls[3]["median"] / walls[4]["median"]
    print(f"empty / bare RexxStart: instructions {count_ratio:.3f}, median time {wall_ratio:.3f} "
          f"(target at most 1.03: {verdict(wall_ratio <= 1.03)}).\n")

    print("## Size and peak memory (e)\n")
    size, stub = os.path.getsize(tempus), os.path.getsize(os.path.join(build, "rxlaunch"))
    print(f"build/tempus: {size:,} bytes ({size / MIB:.3f} MiB): the launcher "
          f"{stub:,} bytes ({stub / MIB:.2f} MiB, fully static), the image "
          f"{image_size(tempus, build):,} bytes. Target, the launcher at most 2.5 MiB: "
          f"{verdict(stub <= 2.5 * MIB)} (size.py gives its parts).\n")
    print("| program | peak resident KiB |\n|---|---:|")
    peaks = {}
    for label, argv in [("build/tempus, full run", [tempus]),
                        ("packed empty program", [empty]),
                        ("regina on the source", ["regina", source]),
                        ("C floor, static", [floor])]:
        peaks[label] = peak_kib(argv)
        print(f"| {label} | {peaks[label]:,} |")
    peak = peaks["build/tempus, full run"]
    print(f"\nPeak memory of the full run: {peak / 1024:.2f} MiB. Target under 4 MiB: "
          f"{verdict(peak < 4 * 1024)}.")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: startup.py BUILD")
    try:
        main(sys.argv[1])
    except (Failure, subprocess.CalledProcessError) as failure:
        sys.exit(f"startup.py: {failure}")
