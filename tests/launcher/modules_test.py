"""Packed programs with bundled modules and stored sources, run beside the
same files under regina: output and status must be the same, byte for byte."""
import os
import shutil
import struct
import subprocess
import tempfile
import unittest

from packing import MAINPROG_MODULES, RXLAUNCH, RXPACK, fields, interpreter, run

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "modules")
LOADER = "/lib64/ld-linux-x86-64.so.2"
PATH = "/usr/bin:/bin"

# name, program, modules, rxpack options, arguments
CASES = [
    ("modules", "mainprog.rex", MAINPROG_MODULES, [], []),
    ("usage text through SOURCELINE", "usage.rex", [], [], []),
    ("usage, with a name", "usage.rex", [], [], ["world"]),
    ("counting to SOURCELINE()", "count.rex", [], [], []),
    ("trace and runtime error", "failing.rex", ["TWICE.rex"], ["--with-source"], []),
    ("host commands after a module call", "commands.rex", ["RUNS.rex"], ["--with-source"], []),
    ("a module's error under CALL: RC and ERROR", "errcall.rex", ["BAD.rex"], ["--with-source"],
     []),
    ("registered functions before modules", "registered.rex", ["SYSGETERRORTEXT.rex", "TWICE.rex"],
     [], []),
    ("a module starts in the program's start environment", "address.rex", ["WHERE.rex"],
     ["--with-source"],
     []),
    ("a chain of 10,000 module calls", "deep.rex", ["CDEEP.rex"], [], []),
    ("an error and a trace in a module called from a module", "nested_error.rex",
     ["OUTER.rex", "INNER.rex"], ["--with-source"], []),
]

# Each form in which a program calls SOURCELINE; a name built at run time
# needs --with-source.
CASES += [(f"SOURCELINE: {form}", f"sl_{form}.rex", [], [], [])
          for form in ("string", "call", "call_string", "call_continued", "comment", "interpret")]
CASES += [("SOURCELINE: built", "sl_built.rex", [], ["--with-source"], [])]


def fixture(name):
    return os.path.join(HERE, name)


class ModulesTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name
        for sub in ("bin", "macros", "elsewhere"):
            os.mkdir(os.path.join(self.dir, sub))

    def tearDown(self):
        self._dir.cleanup()

    def rxpack(self, *args):
        return run([RXPACK, "--launcher", RXLAUNCH, *args])

    def under_regina(self, program, modules, args):
        """Runs |program| as regina does, the modules (and the program, for
        calls back into it) on REGINA_MACROS; returns the run and the path
        the packed file will have, so that messages naming it agree."""
        path = os.path.join(self.dir, "bin", program.split(".")[0])
        macros = os.path.join(self.dir, "macros")
        shutil.copy(fixture(program), path)
        shutil.copy(fixture(program), os.path.join(macros, program.split(".")[0].upper() + ".rex"))
        for module in modules:
            shutil.copy(fixture(module), macros)
        return run(["regina", path, *args], cwd=os.path.join(self.dir, "elsewhere"),
                   env={"PATH": PATH, "REGINA_MACROS": macros}), path

    def as_packed(self, said):
        """regina's standard error with a module named as packed: by its file
        name in the packed file's folder, where regina names the path it
        found (README says so)."""
        return said.decode().replace(os.path.join(self.dir, "macros") + "/",
                                     os.path.join(self.dir, "bin") + "/")

    def packed(self, argv):
        """Runs a packed file from another directory with no search path set."""
        return run(argv, cwd=os.path.join(self.dir, "elsewhere"), env={"PATH": PATH})

    def test_packed_runs_as_regina_runs_the_files(self):
        for name, program, modules, options, args in CASES:
            with self.subTest(name):
                if program == "deep.rex" and "ASAN_OPTIONS" in os.environ:
                    # AddressSanitizer's frames are larger: the nested starts'
                    # stack holds fewer calls. The plain build runs it.
                    continue
                regina, path = self.under_regina(program, modules, args)
                # --force: the packed file takes the place of regina's copy.
                packing = self.rxpack(*options, "--force", "-o", path, fixture(program),
                                      *[fixture(m) for m in modules])
                self.assertEqual(packing.returncode, 0, packing.stderr)
                packed = self.packed([path, *args])
                self.assertEqual((packed.stdout.decode(), packed.stderr.decode(), packed.returncode),
                                 (regina.stdout.decode(), self.as_packed(regina.stderr),
                                  regina.returncode))
                if name == "modules":  # the same again, started through the dynamic loader
                    loaded = self.packed([LOADER, path, *args])
                    self.assertEqual((loaded.stdout, loaded.stderr, loaded.returncode),
                                     (packed.stdout, packed.stderr, packed.returncode))

    def test_the_callers_state_after_a_module_or_a_macro_call(self):
        # The caller reads a line, calls CALLEE (which reads the next one),
        # reads on, shows PARSE SOURCE, runs a command and stops with an
        # error, each as under regina with CALLEE.rex on REGINA_MACROS.
        elsewhere = os.path.join(self.dir, "elsewhere")
        shutil.copy(fixture("CALLEE.rex"), elsewhere)  # the macro's file
        for how, modules in (("module", ["CALLEE.rex"]), ("macro", [])):
            with self.subTest(how):
                with open(os.path.join(elsewhere, "lines.txt"), "w") as f:
                    f.write("one\ntwo\nthree\nfour\nfive\n")
                regina, path = self.under_regina("caller.rex", ["CALLEE.rex"], [how])
                packing = self.rxpack("--with-source", "--force", "-o", path,
                                      fixture("caller.rex"), *[fixture(m) for m in modules])
                self.assertEqual(packing.returncode, 0, packing.stderr)
                with open(os.path.join(elsewhere, "lines.txt"), "w") as f:
                    f.write("one\ntwo\nthree\nfour\nfive\n")
                packed = self.packed([path, how])
                self.assertIn(b"callee 2 read \"three\", rc 7\nfour\n", regina.stdout)
                self.assertEqual((packed.stdout.decode(), packed.stderr.decode(), packed.returncode),
                                 (regina.stdout.decode(), regina.stderr.decode(), regina.returncode))

    def test_where_a_module_call_differs_from_regina_on_purpose(self):
        # README lists these. Without stored sources, the lines of a
        # module's traceback and trace are regina's with their text left
        # out. The Error 44 that follows an error in a module called as a
        # function is reported at the call, where regina reports it at the
        # line number of the routine's last clause. A call with more arguments than the interpreter's RexxStart
        # takes stops with the interpreter's Error 40.4, where regina runs
        # it. A chain of module calls deeper than the nested starts' stack
        # holds (deeper than regina's) ends the program with the
        # interpreter's Error 11, where regina ends with SIGSEGV.
        out = os.path.join(self.dir, "bin", "prog")
        # As the release's regina traces: 3.9.5 traces an assignment's
        # result, and no RC after an error in a routine called as a function.
        newer = interpreter() != "3.6"
        assigned = "       >=>     \"6\"\n" if newer else ""
        rc = (lambda n: "") if newer else (lambda n: "       +++ RC=%d +++\n" % n)
        bin_dir = os.path.join(self.dir, "bin")
        cases = [
            ("function_error.rex", ["FOUTER.rex", "INNER.rex"], 212,
             "start\n  outer\n",
             "     2 *-*   \n       >>>     \"3\"\n     3 *-*   \n       >V>     \"3\"\n" + assigned +
             "     4 *-*   \n     5 +++       \n     3 +++    \n     3 +++ \n"
             f"Error 42 running \"{bin_dir}/INNER.rex\", line 5: Arithmetic overflow/underflow\n"
             "Error 42.3: Arithmetic overflow; divisor must not be zero\n" +
             rc(42) + "     3 +++    \n     3 +++ \n"
             f"Error 44 running \"{bin_dir}/FOUTER.rex\", line 3: Function did not return data\n"
             "Error 44.1: No data returned from function \"INNER\"\n" +
             rc(44) + "     3 +++ \n"
             f"Error 44 running \"{out}\", line 3: Function did not return data\n"
             "Error 44.1: No data returned from function \"FOUTER\"\n"),
            ("args.rex", ["MANY.rex"], 216, "",
             "     2 +++ \n"
             f"Error 40 running \"{out}\", line 2: Incorrect call to routine\n"
             "Error 40.4: Too many arguments in invocation of \"MANY\"; maximum expected is 32\n"),
        ]
        for program, modules, status, stdout, stderr in cases:
            with self.subTest(program):
                packing = self.rxpack("--without-source", "-o", out, fixture(program),
                                      *[fixture(m) for m in modules])
                self.assertEqual(packing.returncode, 0, packing.stderr)
                ran = self.packed([out])
                self.assertEqual((ran.stdout.decode(), ran.stderr.decode(), ran.returncode),
                                 (stdout, stderr, status))

        packing = self.rxpack("-o", out, fixture("runaway.rex"), fixture("ENDLESS.rex"))
        self.assertEqual(packing.returncode, 0, packing.stderr)
        ran = run([out], timeout=100, cwd=os.path.join(self.dir, "elsewhere"), env={"PATH": PATH})
        # The program ends at the call that finds the stack full, with the
        # interpreter's message, the traceback of that call alone, and the
        # status of that error.
        self.assertEqual(ran.returncode, 256 - 11)
        self.assertEqual(ran.stderr.decode(), "     1 +++ \nError 11 running \""
                         + os.path.join(self.dir, "bin", "ENDLESS.rex")
                         + "\", line 1: [Control stack full]\n")

    def test_the_tempus_package_as_a_module(self):
        program = os.path.join(self.dir, "myprog.rex")
        with open(program, "w") as f:
            f.write("say Tempus('W', '06/01/1988')\ncall Tempus 'I', '12/31/1999', 1\n"
                    "say result\nexit\n")
        out = os.path.join(self.dir, "bin", "myprog")
        tempus = os.path.join(HERE, "..", "..", "..", "script", "tempus.rex")
        self.assertEqual(self.rxpack("-o", out, program, tempus).returncode, 0)
        ran = self.packed([out])
        self.assertEqual((ran.stdout, ran.stderr, ran.returncode),
                         (b"Wednesday\n01/01/2000\n", b"", 0))

    def test_source_is_stored_when_sourceline_is_called(self):
        out = os.path.join(self.dir, "bin", "usage")
        cases = [
            ([], b"rxpack: storing the source of", b"/* usage: usage NAME\n"),
            (["--with-source"], b"", b"/* usage: usage NAME\n"),
            (["--without-source"], b"rxpack: warning: ", b""),
        ]
        for options, note, first_line in cases:
            with self.subTest(options=options):
                packing = self.rxpack(*options, "-o", out, fixture("usage.rex"))
                self.assertEqual(packing.returncode, 0)
                self.assertTrue(packing.stderr.startswith(note), packing.stderr)
                self.assertEqual(packing.stderr.count(b"\n"), 1 if note else 0)
                ran = self.packed([out])
                self.assertTrue(ran.stdout.startswith(first_line), ran.stdout)
        self.assertIn(b"Error 40.34", ran.stderr)  # --without-source: there is no line 1

    def test_without_modules_or_source_only_the_name_is_stored(self):
        out = os.path.join(self.dir, "bin", "plain")
        self.rxpack("-o", out, fixture("NOVAL.rex"))
        with open(out, "rb") as f:
            data = f.read()
        h, o, l = fields(data)
        table, length = struct.unpack_from("<II", data, h + 12)
        self.assertRegex(data[h + 24:h + 40], rb"^\d+\.\d+[^\0]*\0+$")  # the rxpack that wrote it
        self.assertEqual(data[h + 40:h + 152], bytes(112))
        self.assertEqual((o, o + l, table), (h + 160, table, len(data) - length))
        # one entry: the program (kind 1), no source, its file name
        self.assertEqual(data[table:table + 4] + data[table + 8:], struct.pack(
            "<IIII", 1, 0, 0, len("NOVAL.rex")) + b"NOVAL.rex")

    def test_refused_packs_write_nothing(self):
        out = os.path.join(self.dir, "bin", "out")
        other = os.path.join(self.dir, "macros")
        shutil.copy(fixture("TWICE.rex"), os.path.join(other, "twice.cmd"))
        shutil.copy(fixture("NOVAL.rex"), os.path.join(other, "mainprog.rex"))
        cases = [
            ("syntax error in a module", [fixture("TWICE.rex"), fixture("BROKEN.rex")],
             [b"Error 6", b"BROKEN.rex' was not packed"]),
            ("two modules of one name", [fixture("TWICE.rex"), os.path.join(other, "twice.cmd")],
             [b"twice.cmd' has the name TWICE of module", b"TWICE.rex'"]),
            ("a module named like the program", [os.path.join(other, "mainprog.rex")],
             [b"has the name MAINPROG of the program"]),
        ]
        for name, modules, said in cases:
            with self.subTest(name):
                result = self.rxpack("-o", out, fixture("mainprog.rex"), *modules)
                self.assertEqual(result.returncode, 1)
                for text in said:
                    self.assertIn(text, result.stderr)
                self.assertFalse(os.path.exists(out))

    def test_info_lists_every_stored_part_and_damage_is_found(self):
        out = os.path.join(self.dir, "bin", "mainprog")
        self.rxpack("-o", out, fixture("mainprog.rex"), *[fixture(m) for m in MAINPROG_MODULES])
        info = run([RXPACK, "--info", out])
        self.assertEqual(info.returncode, 0, info.stderr)
        rows = [line.split() for line in info.stdout.decode().splitlines()
                if line.startswith("  ") and "checksum" not in line]
        self.assertEqual([(r[0], r[1], r[2]) for r in rows],
                         [("program", "mainprog.rex", "image")] +
                         [("module", m, "image") for m in MAINPROG_MODULES[:-1]] +
                         [("module", "HELP.rex", "image"), ("module", "HELP.rex", "source")])
        for row in rows:
            self.assertEqual(row[4], "matches")
        self.assertTrue(all(r[5].startswith("REXX-Regina") for r in rows if r[2] == "image"))

        # Damage the image of NOVAL: --info says so; the program runs until
        # it first calls NOVAL (modules are read when first called).
        with open(out, "rb") as f:
            data = bytearray(f.read())
        h, o, l = fields(data)
        (table,) = struct.unpack_from("<I", data, h + 12)
        at = table
        while True:
            kind, offset, length, crc, name_length = struct.unpack_from("<5I", data, at)
            name = data[at + 20:at + 20 + name_length]
            at += 20 + name_length
            if name == b"NOVAL.rex":
                break
        data[offset + length // 2] ^= 0x40
        with open(out, "wb") as f:
            f.write(data)
        info = run([RXPACK, "--info", out])
        self.assertEqual(info.returncode, 1)
        self.assertRegex(info.stdout.decode(), r"module +NOVAL\.rex +image +\d+ +MISMATCH")
        ran = self.packed([out])
        self.assertEqual(ran.returncode, 3)
        self.assertIn(b"leave ends the module from an internal routine: 40\n", ran.stdout)
        self.assertTrue(ran.stdout.endswith(b"Error 3:  Cannot access REXX binary image\n"))


if __name__ == "__main__":
    unittest.main()
