"""Faults of the interpreter that a packed program does not inherit: UPPER
and LOWER with a start past the end of the string, or a length shorter
than it, write past their result (regina ends with SIGSEGV where the string
is long). A packed program answers as regina does where regina does not
fault, and gives the same kind of answer where it does."""
import os
import subprocess
import tempfile
import unittest

from packing import pack, run

# Each line prints one answer; none of these faults visibly under Regina
# 3.6, and 3.9.5 faults only after the last of them.
ANSWERS = r"""
say '['upper('foobar', 8, 3)']' '['lower('FOOBAR', 8, 3)']'
say '['upper('foobar', 1, 2)']' '['lower('FOOBAR', 4, 6)']'
say '['upper('foobar', 2, 10, '*')']' '['lower('FOOBAR', 9, 10, '*')']'
say '['upper('', 2, 3)']' '['lower('AbC')']' '['upper('abc', 2)']'
say '['upper('foobar', 7)']' '['lower('FOOBAR', 3, 0)']'
signal on syntax
say upper('abc', 0)
syntax: say condition('D') rc
"""

# Under regina this ends with SIGSEGV: 100000 bytes copied into a result
# of one.
LONG_STRING = r"""
s = copies('a', 100000)
say length(upper(s, 100002, 1)) length(lower(s, 200000, 5)) length(upper(s, 99999, 3, 'x'))
"""


class CaseFunctionsTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name

    def tearDown(self):
        self._dir.cleanup()

    def test_answers_as_regina(self):
        packed = run([pack(ANSWERS, self.dir)])
        self.assertEqual((packed.stdout, packed.stderr, packed.returncode),
                         (b"[foobar] [FOOBAR]\n[FOobar] [FOObar]\n[fOOBAR****] [FOOBAR****]\n"
                          b"[   ] [abc] [aBC]\n[foobar] [FOOBAR]\n"
                          b"Error 40.14: UPPER argument 2 must be positive; found \"0\" 40\n",
                          b"", 0))
        interpreted = run(["regina", os.path.join(self.dir, "prog.rex")])
        if interpreted.returncode < 0:
            # Regina 3.9.5 writes past the same results, and ends with
            # SIGSEGV after the fifth line: up to there it agrees.
            self.assertTrue(packed.stdout.startswith(interpreted.stdout), interpreted.stdout)
            self.assertGreaterEqual(interpreted.stdout.count(b"\n"), 5)
        else:
            self.assertEqual((packed.stdout, packed.stderr, packed.returncode),
                             (interpreted.stdout, interpreted.stderr, interpreted.returncode))

    def test_start_past_the_end_of_a_long_string(self):
        result = run([pack(LONG_STRING, self.dir)])
        self.assertEqual((result.stdout, result.stderr, result.returncode),
                         (b"100000 100000 100000\n", b"", 0))


if __name__ == "__main__":
    unittest.main()
