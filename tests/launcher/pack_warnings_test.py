"""What rxpack says on standard error about the files it packs: each warning
one line, packing goes on, and a clean program packs with nothing said."""
import os
import tempfile
import unittest

from packing import RXLAUNCH, RXPACK, run

UNKNOWN = (b"rxpack: main.rex:%d: HELPER: not in the program or a module; it will be looked for "
           b"on the search path when the program runs\n")

# name, files (path, source; the first is given first), what rxpack says
CASES = [
    ("a clean program",
     [("main.rex", "say twice(2) length('abc'); call local\nexit\nlocal: return\n"),
      ("twice.rex", "return 2 * arg(1)\n")],
     b""),
    ("a name nothing answers",
     [("main.rex", "say helper(1) helper(2)\n")],
     UNKNOWN % 1),
    ("TRACE",
     [("main.rex", "trace r\nsay 1\n")],
     b"rxpack: 'main.rex' uses TRACE: --with-source shows the traced clauses\n"),
    ("INTERPRET of a string built at run time",
     [("main.rex", "n = 'say'; interpret n 1\n")],
     b"rxpack: 'main.rex' runs code built at run time (INTERPRET): should it call SOURCELINE, "
     b"--with-source keeps it working\n"),
    ("a module given before the program",
     [("lib/greet.rex", "say 'hello' arg(1)\n"), ("main.rex", "call greet 'you'\n")],
     b"rxpack: taking 'lib/greet.rex' as the program, the first file given; no file calls the "
     b"module 'main.rex'\n"),
]


class PackWarningsTest(unittest.TestCase):
    def test_each_warning_is_one_line_and_packing_goes_on(self):
        for name, files, said in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as d:
                os.mkdir(os.path.join(d, "lib"))
                for path, source in files:
                    with open(os.path.join(d, path), "w") as f:
                        f.write(source)
                packing = run([RXPACK, "--launcher", RXLAUNCH, "-o", "out",
                               *[path for path, _ in files]], cwd=d)
                self.assertEqual((packing.stderr, packing.returncode), (said, 0))
                self.assertTrue(os.path.exists(os.path.join(d, "out")))

    def test_with_source_silences_what_only_the_source_shows(self):
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "main.rex"), "w") as f:
                f.write("trace r\nn = 'say'; interpret n 1\nsay helper()\n")
            packing = run([RXPACK, "--launcher", RXLAUNCH, "--with-source", "-o", "out",
                           "main.rex"], cwd=d)
            self.assertEqual((packing.stderr, packing.returncode), (UNKNOWN % 3, 0))


if __name__ == "__main__":
    unittest.main()
