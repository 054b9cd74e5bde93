"""The stub's size, and the share of each part in it.

    python3 bench/size.py BUILD

Links the stub again as BUILD links it, with a linker map, and adds up the
bytes of every input section that ends up in the file, by where it came
from: the interpreter (libregina.a), the C library (glibc's archives and
start files), the C++ runtime (libstdc++, libgcc), RexxUtil, our own
code, and what the linker makes (relocations, symbol and unwind tables).
Sections that take no room in the file (.bss, .tbss) and those that
stripping removes are left out. Prints markdown.
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile

from measure import verdict

MIB = 1024 * 1024
TARGET_MIB = 2.5
PARTS = [  # (part, pattern of the input file), first match wins
    ("interpreter (Regina)", r"libregina\.a"),
    ("C library (glibc)", r"/lib(c|m|m-[\d.]+|mvec|dl|pthread|rt)\.a|/[rS]?crt1\.o|/crt[in]\.o"),
    ("C++ runtime (libstdc++, libgcc)", r"libstdc\+\+\.a|libgcc(_eh)?\.a|crtbegin|crtend"),
    ("RexxUtil", r"rexxutil"),
    ("our own code", r"."),
]
NO_ROOM = {".bss", ".tbss", ".comment", ".note.GNU-stack", ".gnu.build.attributes"}
# Tables the linker makes, which the map puts down to the first input file.
LINKER_MADE = {".eh_frame_hdr", ".rela.dyn", ".relr.dyn", ".rela.plt", ".dynsym", ".dynstr",
               ".gnu.hash", ".hash", ".got", ".got.plt", ".dynamic", ".interp"}


def link_with_map(build, work):
    """The stub, linked again with a map; returns (stripped size, map text)."""
    launcher = os.path.join(build, "launcher")
    with open(os.path.join(launcher, "CMakeFiles", "rxlaunch.dir", "link.txt")) as f:
        argv = shlex.split(f.read())
    out = os.path.join(work, "rxlaunch")
    at = argv.index("-o")
    argv[at + 1] = out
    argv.append("-Wl,-Map=" + os.path.join(work, "map"))
    subprocess.run(argv, cwd=launcher, check=True, capture_output=True)
    with open(os.path.join(work, "map")) as f:
        return os.path.getsize(out), f.read()


def sections(map_text):
    """(output section, size, input file) of every input section in the map."""
    memory_map = map_text.split("Linker script and memory map", 1)[1]
    output = None
    pending = None  # an input section whose name filled its line
    for line in memory_map.splitlines():
        if re.match(r"^\.\S+", line):
            output = line.split()[0]
            pending = None
            continue
        m = re.match(r"^ (\S+)\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$", line)
        if m:
            yield output, int(m.group(2), 16), m.group(3)
            continue
        m = re.match(r"^ (\S+)$", line)
        if m:
            pending = m.group(1)
            continue
        m = re.match(r"^\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$", line)
        if m and pending:
            yield output, int(m.group(1), 16), m.group(2)
        pending = None


def main(build):
    build = os.path.abspath(build)
    with tempfile.TemporaryDirectory() as work:
        size, map_text = link_with_map(build, work)
    shares = {part: 0 for part, _ in PARTS}
    for output, length, origin in sections(map_text):
        if (output is None or output in NO_ROOM or output in LINKER_MADE
                or output.startswith(".debug")):
            continue
        for part, pattern in PARTS:
            if re.search(pattern, origin):
                shares[part] += length
                break
    counted = sum(shares.values())
    shares["the linker: relocations, symbol, unwind and other tables"] = 0
    stub = os.path.getsize(os.path.join(build, "rxlaunch"))
    print("## Stub size and its parts\n")
    print(f"`rxlaunch`: {stub:,} bytes ({stub / MIB:.2f} MiB). Target at most {TARGET_MIB} MiB: "
          f"{verdict(stub <= TARGET_MIB * MIB)}.\n")
    print("| part | bytes | share |\n|---|---:|---:|")
    rest = size - counted
    for part, length in shares.items():
        if part.startswith("the linker"):
            length = rest
        print(f"| {part} | {length:,} | {100 * length / size:.1f} % |")
    print(f"\nThe linker's part is what the file holds beyond the input sections: the "
          f"relocations that a static-pie stub applies to itself, the unwind table's index, "
          f"the ELF headers and the padding between segments.")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: size.py BUILD")
    main(sys.argv[1])
