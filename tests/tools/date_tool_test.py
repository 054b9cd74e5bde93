"""tempus-date: the date functions from the shell."""
import os
import subprocess
import unittest

BUILD = os.path.abspath(os.environ.get("TEMPUS_BUILD", "build"))
TOOL = os.path.join(BUILD, "tempus-date")


def run(*args, clock=None):
    argv = [TOOL, *args]
    if clock:
        argv = ["faketime", clock] + argv
    return subprocess.run(argv, capture_output=True, text=True, stdin=subprocess.DEVNULL,
                          env=dict(os.environ, TZ="UTC"))


class DateToolTest(unittest.TestCase):
    def test_prints_the_answer(self):
        cases = [
            (["I", "06/01/88", "10"], "06/11/88", 0),
            (["i", "06/01/88", "-5"], "05/27/88", 0),  # either case
            (["T", "01/09/2001"], "January 9, 2001", 0),
            (["B", "01/01/0001"], "0", 0),             # a count of 0 is an answer
            (["P", "06/01/88", "06/01/1988"], "0", 0),
            (["V", "02/29/94"], "0", 1),               # not a valid date
            (["S", "13/01/94"], "0", 1),
            (["X", "06/01/88"], "0", 1),               # no such option
            (["I", "12/31/9999", "1"], "0", 1),        # out of range
        ]
        for args, answer, status in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual((result.stdout, result.returncode), (answer + "\n", status))
                self.assertEqual(result.stderr, "")

    def test_omitted_date_is_today(self):
        self.assertEqual(run("S", clock="2026-12-22 12:00:00").stdout, "20261222\n")
        self.assertEqual(run("N", clock="2026-12-22 12:00:00").stdout, "22 Dec 2026\n")

    def test_help_lists_every_option(self):
        result = run("--help")
        self.assertEqual(result.returncode, 0)
        for letter in "BCDEGIJLMNOPQSTUVWY":
            self.assertRegex(result.stdout, r"\n  %s " % letter)

    def test_usage_errors(self):
        for args in ([], ["I", "06/01/88", "10", "extra"]):
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                self.assertIn("usage: tempus-date", result.stderr)


if __name__ == "__main__":
    unittest.main()
