"""A packed file changed or cut short while its program starts or runs:
the program gives the output of the bytes that were checked, or Error 3,
never a signal or a hang.

The changes touch the block and what follows it, never the launcher's own
pages, which the kernel maps from the file itself: whether it lets a
running executable be written (ETXTBSY) is the kernel's to decide, and
the tests say which ways it refused. Under qemu-user, which the kernel
runs in the file's place, nothing protects the file: every change
happens there."""
import os
import platform
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

from packing import ERROR_3, RXLAUNCH, RXPACK, fields


def program(routines):
    """A program whose last routine lies at the end of its image: it says
    ready, waits for a line and then calls that routine."""
    lines = ["say 'ready'", "parse pull .", "say 'last' r%d(2)" % routines, "exit 0"]
    for k in range(1, routines + 1):
        lines += ["r%d: procedure" % k, "  parse arg x", "  y = x * %d + 1" % k,
                  "  if y // 2 = 0 then y = y / 2", "  return y + length('routine %d')" % k]
    return "\n".join(lines) + "\n"


# An image small enough to be stored as it is, and one large enough to be
# compressed (the descriptor's H + 40: 0 or 1), with what each prints.
PROGRAMS = {"stored as is": (5, 0, b"ready\nlast 20\n"),
            "compressed": (2000, 1, b"ready\nlast 4013\n")}


# How the file runs: started by the kernel, and under qemu-user where it
# is there for this machine.
QEMU = shutil.which("qemu-" + {"amd64": "x86_64", "arm64": "aarch64"}.get(
    platform.machine(), platform.machine()))
RUNNERS = {"native": []}
if QEMU:
    RUNNERS["qemu-user"] = [QEMU]


class ChangedFileTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._dir = tempfile.TemporaryDirectory()
        cls.packed = {}
        for name, (routines, stored_as, _) in PROGRAMS.items():
            source = os.path.join(cls._dir.name, "p%d.rex" % routines)
            with open(source, "w") as f:
                f.write(program(routines))
            out = os.path.join(cls._dir.name, "p%d" % routines)
            subprocess.run([RXPACK, "--launcher", RXLAUNCH, "-o", out, source], check=True,
                           capture_output=True)
            with open(out, "rb") as f:
                cls.packed[name] = f.read()
            h, _, _ = fields(cls.packed[name])
            assert struct.unpack_from("<I", cls.packed[name], h + 40)[0] == stored_as, name
        cls.refused = set()

    @classmethod
    def tearDownClass(cls):
        cls._dir.cleanup()
        if cls.refused:
            print("\nthe kernel refused: " + ", ".join(sorted(cls.refused)), file=sys.stderr)

    def setUp(self):
        self.path = os.path.join(self._dir.name, "running")

    def start(self, data, runner):
        if os.path.exists(self.path):
            os.unlink(self.path)
        with open(self.path, "wb") as f:
            f.write(data)
        os.chmod(self.path, 0o755)
        return subprocess.Popen(RUNNERS[runner] + [self.path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)

    def finish(self, process):
        try:
            out, err = process.communicate(b"go\n", timeout=20)
        except subprocess.TimeoutExpired:
            process.kill()
            self.fail("hang")
        return out, err, process.returncode

    def change(self, how, data, runner):
        """Changes the running file as |how| says; what the kernel refuses
        is noted, not failed."""
        _, o, l = fields(data)
        try:
            if how == "cut inside the block":
                os.truncate(self.path, o + l // 2)
            elif how == "cut to the block's start":
                os.truncate(self.path, o)
            elif how == "block overwritten":
                with open(self.path, "r+b") as f:
                    f.seek(o + 4)
                    f.write(b"\xa5" * (l - 4))
            elif how == "bytes appended":
                with open(self.path, "ab") as f:
                    f.write(b"\0" * 65536)
            elif how == "replaced by rename":
                other = self.path + ".new"
                with open(other, "wb") as f:
                    f.write(b"#!/bin/sh\necho replaced\n")
                os.rename(other, self.path)
            elif how == "removed":
                os.unlink(self.path)
        except OSError as e:
            self.refused.add("%s %s (%s)" % (runner, how, os.strerror(e.errno)))

    def every(self, changes):
        return [(runner, item, how) for runner in RUNNERS for item in self.packed.items()
                for how in changes]

    CHANGES = ["cut inside the block", "cut to the block's start", "block overwritten",
               "bytes appended", "replaced by rename", "removed"]

    def test_a_change_while_it_runs_leaves_the_checked_program_running(self):
        for runner, (name, data), how in self.every(self.CHANGES):
            with self.subTest(name, runner=runner, change=how):
                process = self.start(data, runner)
                self.assertEqual(process.stdout.readline(), b"ready\n")
                self.change(how, data, runner)
                out, err, status = self.finish(process)
                self.assertEqual((b"ready\n" + out, err, status), (PROGRAMS[name][2], b"", 0))

    def test_a_change_while_it_starts_gives_the_program_or_error_3(self):
        # The change races the launcher's reading: either it read the whole
        # block first, or it finds the damage and stops.
        for runner, (name, data), how in self.every(["cut inside the block", "block overwritten"]):
            for attempt in range(12):
                with self.subTest(name, runner=runner, change=how, attempt=attempt):
                    process = self.start(data, runner)
                    time.sleep(attempt * 0.002)
                    self.change(how, data, runner)
                    out, err, status = self.finish(process)
                    self.assertIn((out, err, status),
                                  [(PROGRAMS[name][2], b"", 0), (ERROR_3, b"", 3)])


if __name__ == "__main__":
    unittest.main()
