"""The random numbers of a shipped program, whose seed the link keeps until
a number is drawn, are those that `regina` draws."""
import os
import shutil
import subprocess
import tempfile
import unittest

BUILD = os.path.abspath(os.environ.get("TEMPUS_BUILD", "build"))

# Seeded and unseeded draws, a seed given twice before a draw, and the
# numbers after a seed given again.
RANDOM = """say random(1, 1000, 42) random(1, 1000) random()
say random(, , 7) random(, , 8) random(0, 99999)
say random(1, 6, 42) random(1, 6)
"""


class RandomNumbersTest(unittest.TestCase):
    def test_seeded_numbers_as_under_regina(self):
        with tempfile.TemporaryDirectory() as work:
            source = os.path.join(work, "draws.rex")
            with open(source, "w") as f:
                f.write(RANDOM)
            packed = os.path.join(work, "draws")
            subprocess.run([os.path.join(BUILD, "rxpack"), "-o", packed, source], check=True)
            theirs = subprocess.run(["regina", source], capture_output=True, check=True)
            ours = subprocess.run([packed], capture_output=True, check=True)
            self.assertEqual(ours.stdout, theirs.stdout)
            self.assertEqual(len(ours.stdout.split()), 8)

    def test_unseeded_numbers_differ_between_runs(self):
        # The start still seeds the generator from the clock and process.
        with tempfile.TemporaryDirectory() as work:
            source = os.path.join(work, "draw.rex")
            with open(source, "w") as f:
                f.write("say random(0, 99999) random(0, 99999) random(0, 99999)\n")
            packed = os.path.join(work, "draw")
            subprocess.run([os.path.join(BUILD, "rxpack"), "-o", packed, source], check=True)
            said = {subprocess.run([packed], capture_output=True, check=True).stdout
                    for _ in range(4)}
            self.assertGreater(len(said), 1)


if __name__ == "__main__":
    unittest.main()
