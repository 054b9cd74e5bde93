"""Runs the launcher on mutated copies of a packed file.

Each copy differs from the packed file only in bytes 60 to 63 (H), in the
160-byte descriptor at H and in the block (tag and image), which may also
be cut short or have bytes put in or taken out. Every run must end either
with the program's own output and status, or with the one launcher error
that the bytes call for, on standard output with its number as status;
never with a signal, a hang or anything on standard error.

Copy N is the same for a given seed whatever the count or the number of
parallel jobs, so a failure reruns alone with --case N; the copies that
fail are kept in the findings directory.

Usage: mutate_launcher.py [--runs N] [--seed S] [--jobs J] [--case N]
The number of runs defaults to $TEMPUS_MUTATIONS, else 10000; the launcher
and packer come from $TEMPUS_BUILD (default: build/ of the source tree).
"""
import argparse
import multiprocessing
import os
import random
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "launcher"))
from packing import BUILD, ERROR_2, ERROR_3, ERROR_4, fields, pack  # noqa: E402

PROGRAM = "say 'the packed program ran'\nexit 0\n"
PROGRAM_ENDING = (b"the packed program ran\n", b"", 0)
ENDINGS = {
    PROGRAM_ENDING: "ran",
    (ERROR_2, b"", 2): "Error 2",
    (ERROR_3, b"", 3): "Error 3",
    (ERROR_4, b"", 4): "Error 4",
}
MARKER = b"RXIMAGE1"
SPECIAL_U32 = [0, 1, 3, 4, 5, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFB, 0xFFFFFFFF]
MAX_FAILURES = 20


class Original:
    """The packed file and where its mutable parts are."""

    def __init__(self, data):
        self.h, self.o, self.l = fields(data)
        # Without its part table (only the program's name), the file ends
        # with descriptor and block.
        data = bytearray(data[:self.o + self.l])
        data[self.h + 12:self.h + 24] = bytes(12)
        self.data = bytes(data)
        if self.o != self.h + 160 or self.o + self.l != len(self.data):
            sys.exit("mutate_launcher: the packed file does not end with descriptor and block")
        self.image = self.data[self.o + 4:]


def mutate(orig, rng):
    """A mutated copy of the packed file, and what was done to it."""
    data = bytearray(orig.data)
    notes = []
    for _ in range(rng.randint(1, 4)):
        kind = rng.choice(["bit", "byte", "field", "field", "cut", "splice"])
        if kind in ("bit", "byte"):
            start, end = rng.choice([(60, 64), (orig.h, orig.o), (orig.o, len(data))])
            if start >= end:
                continue  # the block was cut away entirely
            at = rng.randrange(start, end)
            if kind == "bit":
                data[at] ^= 1 << rng.randrange(8)
            else:
                data[at] = rng.choice([0, 1, 0x7F, 0x80, 0xFF, rng.randrange(256)])
            notes.append(f"{kind} at {at} -> {data[at]:#04x}")
        elif kind == "field":
            at = rng.choice([60, orig.h + 8, orig.h + 40, orig.h + 44, orig.h + 152, orig.h + 156,
                             orig.h + 4 * rng.randrange(40)])
            (old,) = struct.unpack_from("<I", data, at)
            near = [len(data), len(data) - 160, orig.h, orig.o, orig.l, orig.o + orig.l, old]
            pick = rng.random()
            if pick < 0.4:
                value = rng.choice(SPECIAL_U32)
            elif pick < 0.9:
                value = (rng.choice(near) + rng.randint(-8, 8)) & 0xFFFFFFFF
            else:
                value = rng.getrandbits(32)
            struct.pack_into("<I", data, at, value)
            notes.append(f"u32 at {at} -> {value:#x}")
        elif kind == "cut":
            at = rng.randrange(orig.o, len(data) + 1)
            del data[at:]
            notes.append(f"cut at {at}")
        else:
            at = rng.randrange(orig.o, len(data) + 1)
            n = rng.randint(1, 16)
            if rng.random() < 0.5:
                data[at:at] = rng.randbytes(n)
                notes.append(f"insert {n} at {at}")
            else:
                del data[at:at + n]
                notes.append(f"delete {n} at {at}")
    return bytes(data), notes


def expected(orig, data):
    """The ending the layout calls for: the launcher's reading, step by step.
    None when a different image carries a matching checksum (the interpreter
    runs it; then only crashes and hangs are faults)."""
    (h,) = struct.unpack_from("<I", data, 60)
    if h + 160 > len(data):
        return "Error 2"
    o, l = struct.unpack_from("<II", data, h + 152)
    if l <= 4 or o + l > len(data):
        return "Error 3"
    image = data[o + 4:o + l]
    if data[h:h + 8] != MARKER or struct.unpack_from("<I", data, h + 8)[0] != zlib.crc32(image):
        return "Error 3"
    stored_as, expanded = struct.unpack_from("<II", data, h + 40)
    if stored_as != 0:
        if stored_as != 1 or expanded == 0 or expanded > len(image) * 256 + 16:
            return "Error 3"
        return None  # compressed bytes that check out: their expansion decides
    table, length, checksum = struct.unpack_from("<III", data, h + 12)
    if (table, length) != (0, 0):
        if length > 16 << 20 or table + length > len(data) or zlib.crc32(
                data[table:table + length]) != checksum:
            return "Error 3"
        return None  # a part table that checks out: what it names decides
    return "ran" if image == orig.image else None


def run(path, timeout):
    try:
        result = subprocess.run([path], stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=timeout, cwd=os.path.dirname(path))
    except subprocess.TimeoutExpired:
        return "hang", b""
    if result.returncode < 0:
        return f"signal {-result.returncode}", result.stderr
    ending = (result.stdout, result.stderr, result.returncode)
    return ENDINGS.get(ending, f"status {result.returncode}"), result.stdout + result.stderr


def case_rng(seed, case):
    return random.Random(seed * 1_000_003 + case)


# Each worker process patches its own copy of the packed file in place:
# bytes 60 to 63, and everything from the descriptor on.
_worker = {}


def start_worker(orig, scratch, timeout, seed):
    path = os.path.join(scratch, f"copy-{os.getpid()}")
    with open(path, "wb") as f:
        f.write(orig.data)
    os.chmod(path, 0o755)
    _worker.update(orig=orig, path=path, timeout=timeout, seed=seed)


def try_case(case):
    w = _worker
    orig = w["orig"]
    data, notes = mutate(orig, case_rng(w["seed"], case))
    with open(w["path"], "r+b") as f:
        f.seek(60)
        f.write(data[60:64])
        f.seek(orig.h)
        f.write(data[orig.h:])
        f.truncate()
    want = expected(orig, data)
    got, output = run(w["path"], w["timeout"])
    ok = got == want if want else not (got == "hang" or got.startswith("signal"))
    return case, want, got, ok, notes, None if ok else (data, output)


def report_failure(findings, seed, case, want, got, notes, data, output):
    os.makedirs(findings, exist_ok=True)
    kept = os.path.join(findings, f"seed{seed}-case{case}")
    with open(kept, "wb") as f:
        f.write(data)
    os.chmod(kept, 0o755)
    print(f"FAIL case {case}: expected {want or 'no crash'}, got {got}; "
          f"mutations: {'; '.join(notes)}; kept as {kept}")
    if output:
        print("  output: " + output[-500:].decode(errors="replace").replace("\n", "\n  "))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=int(os.environ.get("TEMPUS_MUTATIONS", 10000)))
    parser.add_argument("--seed", type=int, default=20260105)
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--case", type=int, help="run only this copy")
    parser.add_argument("--timeout", type=float, default=20, help="seconds a run may take")
    parser.add_argument("--findings", default=os.path.join(BUILD, "fuzz-findings"))
    args = parser.parse_args()

    cases = [args.case] if args.case is not None else range(args.runs)
    jobs = max(1, min(args.jobs, len(cases)))
    started = time.monotonic()
    tally, failures = {}, 0
    with tempfile.TemporaryDirectory() as scratch:
        with open(pack(PROGRAM, scratch), "rb") as f:
            orig = Original(f.read())
        with multiprocessing.Pool(jobs, start_worker,
                                  (orig, scratch, args.timeout, args.seed)) as pool:
            for case, want, got, ok, notes, failed in pool.imap_unordered(try_case, cases, 16):
                tally[got] = tally.get(got, 0) + 1
                if args.case is not None:
                    print(f"case {case}: {'; '.join(notes)}; expected {want}, got {got}")
                if not ok:
                    failures += 1
                    report_failure(args.findings, args.seed, case, want, got, notes, *failed)
                    if failures >= MAX_FAILURES:
                        print(f"stopping after {failures} failures")
                        pool.terminate()
                        break
    seconds = time.monotonic() - started
    counts = ", ".join(f"{n} {ending}" for ending, n in sorted(tally.items()))
    print(f"{sum(tally.values())} mutated copies (seed {args.seed}, {jobs} jobs, "
          f"{seconds:.1f} s): {counts}; {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
