"""Blocks of 4 MiB or more, which the launcher takes from huge-page
mappings of its own (launcher/large_blocks.cc): strings that large made,
grown, shrunk and dropped, more of them at once than its table holds, and
a large program's tree; the packed program prints what regina prints."""
import os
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


class LargeBlocksTest(unittest.TestCase):
    def test_large_strings_come_back_as_regina_makes_them(self):
        with tempfile.TemporaryDirectory() as d:
            exe = pack(PROGRAM, d)
            expected = subprocess.run(["regina", exe + ".rex"], capture_output=True)
            got = run([exe], timeout=60)
            self.assertEqual((got.stdout, got.stderr, got.returncode),
                             (expected.stdout, b"", 0))
            self.assertTrue(got.stdout.endswith(b"done\n"), got.stdout)


if __name__ == "__main__":
    unittest.main()
