"""Modules found by themselves: rxpack looks for each name that nothing
packed answers as regina looks for it, bundles each REXX file found and
follows its calls; --no-search and --strict."""
import os
import shutil
import stat
import tempfile
import unittest

from packing import RXLAUNCH, RXPACK, run

PATH = "/usr/bin:/bin"

MAIN = """/* calls five helpers, one of them through another */
say double(2) triple(2)
call greet 'you'
say 'lower'(5)
say quad(3)
exit 4
"""
HELPERS = {
    "DOUBLE.rex": "return arg(1) * 2\n",
    "TRIPLE.rexx": "return arg(1) * 3\n",
    "GREET": "say 'hello' arg(1)\nreturn\n",  # the name alone comes first
    "lower.rex": "return arg(1) * 5\n",       # a string's name, as written
    "QUAD.rex": "return double(double(arg(1)))\n",
}


class ModulesSearchTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name
        for sub in ("src", "macros", "bin", "elsewhere", "include", "path"):
            os.mkdir(os.path.join(self.dir, sub))

    def tearDown(self):
        self._dir.cleanup()

    def write(self, relative, text, mode=0o644):
        path = os.path.join(self.dir, relative)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, mode)
        return path

    def rxpack(self, *args, env=None):
        return run([RXPACK, "--launcher", RXLAUNCH, *args],
                   env={"PATH": PATH, **(env or {})}, cwd=self.dir)

    def packed(self, path):
        done = run([path], cwd=os.path.join(self.dir, "elsewhere"), env={"PATH": PATH})
        return done.stdout.decode(), done.stderr.decode(), done.returncode

    def test_helpers_on_regina_macros_are_bundled_and_run_without_it(self):
        program = self.write("src/main.rex", MAIN)
        for name, text in HELPERS.items():
            self.write(os.path.join("macros", name), text)
        macros = os.path.join(self.dir, "macros")
        regina = run(["regina", program], cwd=os.path.join(self.dir, "elsewhere"),
                     env={"PATH": PATH, "REGINA_MACROS": macros})
        self.assertEqual(regina.returncode, 4, regina.stderr)

        output = os.path.join(self.dir, "bin", "main")
        packing = self.rxpack("-v", "--strict", "src/main.rex", "-o", output,
                              env={"REGINA_MACROS": macros})
        self.assertEqual(packing.returncode, 0, packing.stderr)
        said = packing.stderr.decode()
        for call, name in (("DOUBLE", "DOUBLE.rex"), ("TRIPLE", "TRIPLE.rexx"), ("GREET", "GREET"),
                           ("lower", "lower.rex"), ("QUAD", "QUAD.rex")):
            self.assertIn(f"rxpack: {call}: found '{macros}/{name}' (REGINA_MACROS)\n", said)
        self.assertEqual(self.packed(output),
                         (regina.stdout.decode(), regina.stderr.decode(), regina.returncode))
        info = run([RXPACK, "--info", output]).stdout.decode()
        modules = [line.split()[1] for line in info.splitlines() if line.startswith("  module")]
        self.assertEqual(sorted(modules), sorted(HELPERS))

    def test_where_a_name_is_looked_for_and_what_stays_a_command(self):
        # -I before REGINA_MACROS before the program's folder before PATH.
        self.write("src/main.rex", "say first() second() third() fourth()\n"
                                   "say ls('-d', '/')\nsay shell()\nexit\n")
        for folder, names in (("include", ["FIRST"]), ("macros", ["FIRST", "SECOND"]),
                              ("src", ["FIRST", "SECOND", "THIRD"]),
                              ("path", ["FIRST", "SECOND", "THIRD", "FOURTH"])):
            for name in names:
                self.write(os.path.join(folder, name + ".rex"), f"return '{name}@{folder}'\n")
        # On PATH the name alone is never taken (ls is a command there); a
        # script of another language found in a folder stays a command too.
        shutil.copy("/bin/ls", os.path.join(self.dir, "macros", "LS"))
        self.write("macros/SHELL", "#!/bin/sh\necho from the shell\n", 0o755)
        output = os.path.join(self.dir, "bin", "main")
        env = {"REGINA_MACROS": os.path.join(self.dir, "macros"),
               "PATH": os.path.join(self.dir, "path") + ":" + PATH}
        packing = self.rxpack("-v", "-I", "include", "src/main.rex", "-o", output, env=env)
        self.assertEqual(packing.returncode, 0, packing.stderr)
        self.assertIn("(PATH)", packing.stderr.decode())
        self.assertIn("macros/SHELL' (REGINA_MACROS) is no REXX program: it stays a command",
                      packing.stderr.decode())
        stdout, _, _ = self.packed(output)
        self.assertEqual(stdout.splitlines()[0], "FIRST@include SECOND@macros THIRD@src FOURTH@path")
        info = run([RXPACK, "--info", output]).stdout.decode()
        self.assertNotIn("LS", info)
        self.assertNotIn("SHELL", info)

    def test_no_search_and_strict(self):
        self.write("src/main.rex", "say 1\ncall helper\nif 1 then say 2 + helper()\nexit\n")
        self.write("src/HELPER.rex", "return 5\n")
        output = os.path.join(self.dir, "bin", "main")
        packing = self.rxpack("--strict", "src/main.rex", "-o", output)
        self.assertEqual((packing.returncode, packing.stderr), (0, b""))
        self.assertEqual(self.packed(output)[0], "1\n7\n")

        warning = ("rxpack: src/main.rex:%d: HELPER: not in the program or a module; it will be "
                   "looked for on the search path when the program runs\n")
        said = (warning % 2 + warning % 3).encode()
        os.remove(output)
        packing = self.rxpack("--no-search", "src/main.rex", "-o", output)
        self.assertEqual((packing.stderr, packing.returncode), (said, 0))
        os.remove(output)
        packing = self.rxpack("--no-search", "--strict", "src/main.rex", "-o", output)
        self.assertEqual(packing.returncode, 1)
        self.assertEqual(packing.stderr, said + b"rxpack: nothing written: --strict makes the "
                                                b"warnings above errors\n")
        self.assertFalse(os.path.exists(output))


if __name__ == "__main__":
    unittest.main()
