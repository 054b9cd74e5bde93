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
        # arguments, standard output, status, standard error
        cases = [
            (["I", "06/01/88", "10"], "06/11/88", 0, ""),
            (["i", "06/01/88", "-5"], "05/27/88", 0, ""),  # either case
            (["T", "01/09/2001"], "January 9, 2001", 0, ""),
            (["B", "01/01/0001"], "0", 0, ""),             # a count of 0 is an answer
            (["P", "06/01/88", "06/01/1988"], "0", 0, ""),
        ]
        for args, answer, status, error in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual((result.stdout, result.returncode, result.stderr),
                                 (answer + "\n", status, error))

    def test_a_failure_names_the_argument_it_could_not_use(self):
        cases = [
            (["V", "02/29/94"], "not a valid date: '02/29/94'"),
            (["S", "13/01/94"], "not a valid date: '13/01/94'"),
            (["G", "88400"], "not a valid yyddd date: '88400'"),
            (["W", "06/01/88", "06/02/88"], "option W takes no second argument"),
            (["B", "02/30/88"], "not a valid date: '02/30/88'"),  # B and P fail too
            (["P", "06/01/88", "1/1/1E1"], "not a valid date: '1/1/1E1'"),
            (["I", "06/01/88", "ten"], "not a day count: 'ten'"),
            (["I", "12/31/9999", "1"], "day count out of range for 12/31/9999: '1'"),
            (["I", "06/01/88", "1E999999999"],
             "day count out of range for 06/01/88: '1E999999999'"),
        ]
        for args, error in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual((result.stdout, result.returncode, result.stderr),
                                 ("0\n", 1, "tempus-date: " + error + "\n"))

    def test_omitted_date_is_today(self):
        self.assertEqual(run("S", clock="2026-12-22 12:00:00").stdout, "20261222\n")
        self.assertEqual(run("N", clock="2026-12-22 12:00:00").stdout, "22 Dec 2026\n")
        # An empty argument keeps its place: today, then the day count.
        cases = [(["I", "", "90"], "03/22/2027\n", 0), (["I", "", ""], "12/22/2026\n", 0),
                 (["P", "", "12/21/2026"], "1\n", 0), (["S", "", "", "x"], "", 2)]
        for args, out, status in cases:
            with self.subTest(args=args):
                result = run(*args, clock="2026-12-22 12:00:00")
                self.assertEqual((result.stdout, result.returncode), (out, status))

    def test_help_lists_every_option(self):
        result = run("--help")
        self.assertEqual(result.returncode, 0)
        for letter in "BCDEGIJLMNOPQSTUVWY":
            self.assertRegex(result.stdout, r"\n  %s " % letter)

    def test_usage_errors(self):
        # arguments, the line before the usage line on standard error
        cases = [
            ([], ""),
            (["I", "06/01/88", "10", "extra"], ""),
            (["X", "1/1/88"], "tempus-date: unknown option 'X'\n"),
            (["bc"], "tempus-date: unknown option 'bc'\n"),
            (["--versions"], "tempus-date: unknown option '--versions'\n"),
            (["-v", "06/01/88"], "tempus-date: unknown option '-v'\n"),
        ]
        for args, said in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual((result.stdout, result.returncode), ("", 2))
                self.assertRegex(result.stderr, "^%susage: tempus-date [^\n]*\n$" % said)

    def test_an_answer_that_cannot_be_written_is_status_1(self):
        for args in (["W", "06/01/1988"], ["--help"], ["--version"]):
            with self.subTest(args=args), open("/dev/full", "w") as full:
                result = subprocess.run([TOOL, *args], stdout=full, stderr=subprocess.PIPE,
                                        stdin=subprocess.DEVNULL, text=True)
                self.assertEqual(result.returncode, 1)
                self.assertRegex(result.stderr,
                                 r"^[^\n]*: error writing standard output: No space left on "
                                 r"device\n$")

    def test_version_is_the_projects(self):
        rxpack = subprocess.run([os.path.join(BUILD, "rxpack"), "--version"],
                                capture_output=True, text=True, check=True).stdout
        result = run("--version")
        self.assertEqual((result.stdout, result.returncode, result.stderr),
                         (rxpack.replace("rxpack", "tempus-date", 1), 0, ""))


if __name__ == "__main__":
    unittest.main()
