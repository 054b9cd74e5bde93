"""Blocks of 4 MiB or more, which the launcher takes from huge-page
mappings of its own (launcher/large_blocks.cc): strings that large made,
grown, shrunk and dropped, more of them at once than its table holds, and
a large program's tree, which the interpreter is given in the image's own
pages (an image from 256 KiB); the packed program prints what regina
prints, and so does one whose heap has grown large. A large block that
cannot be had is the interpreter's Error 5, never a hang."""
import os
import resource
import subprocess
import tempfile
import unittest

from packing import pack, run

PROGRAM = """\
s = copies('ab', 3000000)          /* 6 MB */
t = s || s || 'x'                  /* grown */
say length(s) length(t) right(t, 3)
t = left(t, 5000000)               /* shrunk, still large */
say length(t) substr(t, 4999999)
drop s t
do i = 1 to 70                     /* more than the table holds */
  big.i = copies(d2c(64 + i // 26), 4200000)
end
total = 0
do i = 1 to 70
  total = total + length(big.i)
end
say total left(big.1, 2) left(big.70, 2)
drop big.
say 'done'
"""


def packed_and_regina(program):
    """The packed program's run and regina's on the same source."""
    with tempfile.TemporaryDirectory() as d:
        exe = pack(program, d)
        expected = subprocess.run(["regina", exe + ".rex"], capture_output=True)
        return run([exe], timeout=60), expected


class LargeBlocksTest(unittest.TestCase):
    def test_large_strings_come_back_as_regina_makes_them(self):
        got, expected = packed_and_regina(PROGRAM)
        self.assertEqual((got.stdout, got.stderr, got.returncode), (expected.stdout, b"", 0))
        self.assertTrue(got.stdout.endswith(b"done\n"), got.stdout)

    def test_a_large_program_runs_in_the_pages_of_its_image(self):
        # 3000 routines: a table of nodes of more than 4 MiB, in huge pages;
        # 150: an image of about 700 KB, in pages of 4 KiB. The first and
        # the last routine, a label found late, source lines from both ends
        # and a traceback that shows the failing line.
        for routines in (3000, 150):
            with self.subTest(routines=routines):
                self.run_routines(routines)

    def run_routines(self, routines):
        lines = ["say r1(3) r%d(4)" % routines, "say sourceline(1)",
                 "say sourceline(sourceline())", "signal late", "exit 9"]
        for k in range(1, routines + 1):
            lines += ["r%d: procedure" % k, "  parse arg x", "  s = 'routine %d' x * %d" % (k, k),
                      "  do j = 1 to 2", "    x = x + j", "  end", "  return s x"]
        lines += ["late:", "say 'late' r%d(1)" % (routines - 1), "call r%d 'x'" % routines]
        got, expected = packed_and_regina("\n".join(lines) + "\n")
        self.assertEqual((got.stdout, got.stderr, got.returncode),
                         (expected.stdout, expected.stderr.replace(b".rex", b""),
                          expected.returncode))
        self.assertIn(b"%d +++    s = 'routine %d'" % (7 * routines + 1, routines), got.stderr)

    def test_a_heap_grown_large_holds_what_it_was_given(self):
        # Past a few MiB the C library's heap grows in steps of huge pages
        # (launcher/heap_growth.cc): a stem of 300,000 values made, half of
        # it dropped and made again longer, then read back whole.
        program = """\
do i = 1 to 300000; s.i = 'value' i copies('x', i // 50); end
do i = 1 to 300000 by 2; drop s.i; end
do i = 1 to 300000 by 2; s.i = 'again' i copies('y', i // 40); end
total = 0
do i = 1 to 300000; total = total + length(s.i); end
say total s.1 s.299999 left(s.300000, 20)
"""
        got, expected = packed_and_regina(program)
        self.assertEqual((got.stdout, got.stderr, got.returncode), (expected.stdout, b"", 0))

    @unittest.skipIf("ASAN_OPTIONS" in os.environ, "the sanitizers' memory needs differ")
    def test_a_large_block_that_cannot_be_had_is_error_5(self):
        # Under limits of the address space around what the program needs,
        # one 150 MB string is made and a second one is not, while the first
        # is held: each run ends, printing both lengths or with Error 5.
        with tempfile.TemporaryDirectory() as d:
            exe = pack("x = copies('a', 150000000)\ny = x || 'b'\n"
                       "say length(x) length(y)\n", d)
            outcomes = set()
            for megabytes in range(160, 560, 20):
                limit = megabytes << 20
                got = run([exe], timeout=20, preexec_fn=lambda: resource.setrlimit(
                    resource.RLIMIT_AS, (limit, limit)))
                self.assertIn(got.returncode, (0, 256 - 5), (megabytes, got.stderr))
                if got.returncode == 0:
                    self.assertEqual(got.stdout, b"150000000 150000001\n")
                else:
                    self.assertIn(b"System resources exhausted", got.stderr)
                outcomes.add(got.returncode)
            self.assertEqual(outcomes, {0, 256 - 5})


if __name__ == "__main__":
    unittest.main()
