"""How a packed program finds an external routine when it bundles modules,
against regina with the same modules on REGINA_MACROS: a name that no
bundled module answers is looked for as regina looks for it (a file on the
search path, then a command), a bundled module answers to its file name
too, and a module's PARSE SOURCE names the file of its name beside the
packed file, where regina finds it in this test."""
import os
import shutil
import tempfile
import unittest

from packing import RXLAUNCH, RXPACK, run

PROGRAM = r"""
say bundled()
say ondisk('x')
say 'echo'('via command')
say 'fmt.rex'('abcdef', 3)
call 'pct.rex' 50
say result
"""

FMT = r"""
parse source . how name
say 'fmt:' how name
return left(arg(1), arg(2))
"""

PCT = r"""
return arg(1)'%'
"""


class ModuleLookupTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name
        # The packed file, and the modules regina finds, in one folder; the
        # sources packed from another; a routine on disk in a third.
        self.bin = os.path.join(self.dir, "bin")
        self.lib = os.path.join(self.dir, "lib")
        self.disk = os.path.join(self.dir, "disk")
        for folder in (self.bin, self.lib, self.disk):
            os.mkdir(folder)
        for name, text in (("fmt.rex", FMT), ("pct.rex", PCT), ("BUNDLED.rex", "return 'bundled'\n")):
            with open(os.path.join(self.lib, name), "w") as f:
                f.write(text)
            shutil.copy(os.path.join(self.lib, name), self.bin)
        with open(os.path.join(self.disk, "ONDISK.rex"), "w") as f:
            f.write("return 'on disk' arg(1)\n")
        self.program = os.path.join(self.dir, "prog.rex")
        with open(self.program, "w") as f:
            f.write(PROGRAM)

    def tearDown(self):
        self._dir.cleanup()

    def test_found_as_regina_finds_them(self):
        packed = os.path.join(self.bin, "prog")
        packing = run([RXPACK, "--launcher", RXLAUNCH, "-o", packed, self.program,
                       *[os.path.join(self.lib, m) for m in ("BUNDLED.rex", "fmt.rex", "pct.rex")]])
        self.assertEqual(packing.returncode, 0, packing.stderr)
        # Only the routine on disk and the command are left to the search.
        self.assertEqual(packing.stderr.count(b"not in the program or a module"), 2,
                         packing.stderr)
        self.assertIn(b"ONDISK: not in the program", packing.stderr)
        # The packed file finds ONDISK on REGINA_MACROS; regina finds the
        # modules there too.
        packed_run = run([packed], env={"PATH": "/usr/bin:/bin", "REGINA_MACROS": self.disk})
        regina_run = run(["regina", self.program],
                         env={"PATH": "/usr/bin:/bin",
                              "REGINA_MACROS": self.disk + ":" + self.bin})
        self.assertEqual((packed_run.stdout, packed_run.stderr, packed_run.returncode),
                         (regina_run.stdout, regina_run.stderr, regina_run.returncode))
        fmt = os.path.join(self.bin, "fmt.rex").encode()
        self.assertEqual(packed_run.stdout,
                         b"bundled\non disk x\nvia command\nfmt: FUNCTION " + fmt + b"\nabc\n"
                         b"50%\n")


if __name__ == "__main__":
    unittest.main()
