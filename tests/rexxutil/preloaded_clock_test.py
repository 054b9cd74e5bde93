"""A packed program under the faketime wrapper shows the clock and the file
times that `regina` shows under it, for each form of FAKETIME the wrapper
takes, and refuses, before it starts, a form it does not follow."""
import os
import shutil
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "launcher"))
sys.path.insert(0, os.path.join(HERE, ".."))
import fixed_clock  # noqa: E402
from packing import pack  # noqa: E402

# The date and the minute, then the time a sleep of a second takes on the
# program's clock (libfaketime shortens a sleep as its clock runs faster:
# a second whatever the rate; regutil's sleeps for a fraction it does not
# shorten, so a whole second is compared).
# Before it, the time of a file dated 2020-01-01, which libfaketime moves
# as it moves the clock, as the interpreter and RexxUtil show it.
PROGRAM = ("say date('S') time('M')\n"
           "say stream('old.txt', 'c', 'query timestamp')\n"
           "say SysGetFileDateTime('old.txt') SysGetFileDateTime('old.txt', 'A')\n"
           "call SysFileTree 'old.txt', 'f.', 'FT'; say word(f.1, 1)\n"
           "call time 'R'; call SysSleep 1; say time('E')\n"
           "parse version v; say word(v, 2)\n")
LOAD = "call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'\ncall SysLoadFuncs\n"
REGUTIL = "call RxFuncAdd 'SysLoadFuncs', 'regutil', 'SysLoadFuncs'\ncall SysLoadFuncs\n"


def file_times(out):
    """The file times a run of PROGRAM showed, in seconds."""
    lines = out.decode().split("\n")
    shown = [lines[1]] + [" ".join(lines[2].split()[i:i + 2]) for i in (0, 2)]
    seconds = [time.mktime(time.strptime(t, "%Y-%m-%d %H:%M:%S")) for t in shown]
    return seconds + [time.mktime(time.strptime(lines[3], "%Y/%m/%d/%H/%M"))]


@unittest.skipUnless(fixed_clock.WRAPPER and shutil.which("regina"), "needs faketime and regina")
class FaketimeTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.addCleanup(self._dir.cleanup)
        self.dir = self._dir.name
        self.packed = pack(LOAD + PROGRAM, self.dir)
        self.plain = os.path.join(self.dir, "plain.rex")
        with open(self.plain, "w") as f:
            f.write(REGUTIL + PROGRAM)
        old = os.path.join(self.dir, "old.txt")
        open(old, "w").close()
        when = time.mktime((2020, 1, 1, 0, 0, 0, 0, 0, -1))
        os.utime(old, (when, when))

    def both(self, clock):
        run = lambda argv: fixed_clock.run(clock, argv, timeout=30, capture_output=True,
                                           cwd=self.dir)
        return run([self.packed]), run(["regina", self.plain])

    def test_each_form_shows_the_clock_regina_shows(self):
        for clock in ("+2y", "+1.5d", "-0.5h", "-90m", "+10d x2", "+0 x0.5",
                      "@2001-02-03 04:05:06", "@2001-02-03 04:05:06 x2",
                      "2001-02-03 04:05:06"):
            with self.subTest(clock=clock):
                # The two may straddle a minute, and a busy machine may hold
                # either past its sleep; seldom three times.
                for _ in range(3):
                    packed, regina = self.both(clock)
                    self.assertEqual((packed.returncode, packed.stderr), (0, b""))
                    elapsed = [float(r.stdout.split(b"\n")[4]) for r in (packed, regina)]
                    if (packed.stdout.split(b"\n")[0] == regina.stdout.split(b"\n")[0] and
                            abs(elapsed[0] - elapsed[1]) < 0.3):
                        break
                self.assertEqual(packed.stdout.split(b"\n")[0], regina.stdout.split(b"\n")[0])
                # A file time moved by a clock that starts at a time or runs at
                # a rate depends on the instant each program started: to a
                # second or two (to the minute in SysFileTree's line).
                # STREAM's is moved only for an interpreter that calls the C
                # library's old stat entries (3.6, as Debian 12 builds it; 3.9.5
                # on Debian 13 calls the new ones, which are not wrapped).
                old_entries = packed.stdout.split(b"\n")[5] == b"3.6"
                times = [file_times(r.stdout)[0 if old_entries else 1:] for r in (packed, regina)]
                for ours, theirs, within in zip(*times, (2, 2, 2, 61)[0 if old_entries else 1:]):
                    self.assertLessEqual(abs(ours - theirs), within, (clock, times))
                # The sleep, as each program's clock counts it.
                self.assertLess(abs(elapsed[0] - elapsed[1]), 0.3, elapsed)

    def test_a_start_is_the_time_given_from_the_first_read(self):
        packed = fixed_clock.run("@2001-02-03 04:05:06", [self.packed], timeout=30,
                                 capture_output=True, cwd=self.dir)
        self.assertEqual(packed.stdout.split(b"\n")[0], b"20010203 245")
        exe = pack("say time('L')\n", self.dir, "first")
        packed = fixed_clock.run("@2001-02-03 04:05:06", [exe], timeout=30,
                                 capture_output=True, cwd=self.dir)
        self.assertTrue(packed.stdout.startswith(b"04:05:06."), packed.stdout)

    def test_a_form_it_does_not_follow_is_refused(self):
        for clock in ("+1y i2.0", "+1w", "garbage"):
            with self.subTest(clock=clock):
                packed = fixed_clock.run(clock, [self.packed], timeout=30, capture_output=True,
                                         cwd=self.dir)
                self.assertEqual((packed.returncode, packed.stdout), (1, b""))
                self.assertIn(b"FAKETIME '" + clock.encode() + b"' is not a form", packed.stderr)


if __name__ == "__main__":
    unittest.main()
