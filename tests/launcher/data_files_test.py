"""Data files bundled with --data: the packed program reads them, with no
file beside it, as regina reads the same files beside the source; a real
file beside the packed file wins; writing one writes the real file."""
import os
import shutil
import sys
import tempfile
import unittest

from packing import BUILD, ERROR_3, RXLAUNCH, RXPACK, run

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import targets  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
PATH = "/usr/bin:/bin"
DATA = ["items.csv", "blob.bin", "app.ini", "conf"]
TABLE = targets.read(BUILD)


def installed_targets():
    """Every target but the host's whose stub rxpack finds."""
    listed = run([RXPACK, "--list-targets"]).stdout.decode().splitlines()
    return [line.split()[0] for line in listed
            if line.split()[0] in TABLE and line.split()[0] != "amd64"]


class DataFilesTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name
        self.source = os.path.join(self.dir, "source")
        self.bin = os.path.join(self.dir, "bin")
        self.elsewhere = os.path.join(self.dir, "elsewhere")
        shutil.copytree(HERE, self.source)
        os.mkdir(self.bin)
        os.mkdir(self.elsewhere)

    def tearDown(self):
        self._dir.cleanup()

    def rxpack(self, *args, cwd=None):
        return run([RXPACK, "--launcher", RXLAUNCH, *args], cwd=cwd or self.source)

    def pack(self, program, *options, output=None):
        output = output or os.path.join(self.bin, program.split(".")[0])
        packing = self.rxpack(program, "-o", output, *options)
        self.assertEqual(packing.returncode, 0, packing.stderr)
        return output

    def outcome(self, argv):
        done = run(argv, cwd=self.elsewhere, env={"PATH": PATH})
        return done.stdout.decode(), done.stderr.decode(), done.returncode

    def test_reads_as_regina_reads_the_files_beside_the_source(self):
        expected = self.outcome(["regina", os.path.join(self.source, "inventory.rex")])
        self.assertEqual(expected[2], 6, expected)
        # Given by name, as a folder, and a folder under another name.
        for options in ([f"--data={name}" for name in DATA],
                        ["--data", ".=."],
                        ["--data", "items.csv", "--data", "blob.bin", "--data", "app.ini",
                         "--data", os.path.join(self.source, "conf") + "=./conf/"]):
            with self.subTest(options=options):
                packed = self.pack("inventory.rex", *options)
                self.assertEqual(os.listdir(self.bin), ["inventory"])
                self.assertEqual(self.outcome([packed]), expected)
        # By a relative name from the packed file's folder.
        relative = os.path.join(self.bin, "relative.rex")
        with open(relative, "w") as f:
            f.write("say linein('items.csv'); say lines('conf/settings.txt')\n")
        packed = self.pack(relative, "--data", "items.csv", "--data", "conf")
        os.remove(relative)
        done = run([packed], cwd=self.bin, env={"PATH": PATH})
        self.assertEqual(done.stdout, b"apple,1\n1\n")

    def test_a_large_file_stored_compressed(self):
        # Large and repetitive: stored compressed, expanded when first read;
        # an append then copies the expanded bytes to the real file.
        with open(os.path.join(self.source, "big.csv"), "w") as f:
            f.writelines(f"item{i % 50},{i}\n" for i in range(40000))
        with open(os.path.join(self.source, "big.rex"), "w") as f:
            f.write("parse source . . me; f = filespec('path', me)'big.csv'\n"
                    "n = 0; total = 0\n"
                    "say chars(f) stream(f, 'C', 'QUERY SIZE')\n"
                    "do while lines(f) > 0; parse value linein(f) with . ',' v; n = n + 1;"
                    " total = total + v; end\n"
                    "call stream f, 'C', 'CLOSE'; call lineout f, 'last,1'\n"
                    "say n total\n")
        packed = self.pack("big.rex", "--data", "big.csv")
        info = run([RXPACK, "--info", packed]).stdout.decode()
        self.assertRegex(info, r"\n  data +big.csv +bytes +500890 +matches +\(compressed: \d+ stored\)")
        out = run([RXPACK, "--data-out", packed, "big.csv"])
        with open(os.path.join(self.source, "big.csv"), "rb") as f:
            self.assertEqual(out.stdout, f.read())
        expected = self.outcome(["regina", os.path.join(self.source, "big.rex")])
        self.assertEqual(self.outcome([packed]), expected)
        with open(os.path.join(self.source, "big.csv"), "rb") as f, \
             open(os.path.join(self.bin, "big.csv"), "rb") as g:
            self.assertEqual(g.read(), f.read())

    def test_every_target_reads_them(self):
        expected = self.outcome(["regina", os.path.join(self.source, "inventory.rex")])
        for target in installed_targets():
            qemu = shutil.which(targets.emulator(TABLE[target]))
            if not qemu:
                continue
            with self.subTest(target):
                output = os.path.join(self.bin, target)
                packing = run([RXPACK, "--target", target, "inventory.rex", "-o", output,
                               *[f"--data={name}" for name in DATA]], cwd=self.source)
                self.assertEqual(packing.returncode, 0, packing.stderr)
                self.assertEqual(self.outcome([qemu, output]), expected)

    def test_a_file_beside_the_packed_file_wins_and_writes_go_to_disk(self):
        packed = self.pack("inventory.rex", *[f"--data={name}" for name in DATA])
        edited = os.path.join(self.bin, "items.csv")
        with open(edited, "w") as f:
            f.write("fig,10\n")
        stdout, stderr, status = self.outcome([packed])
        self.assertIn("1 fig 10\n", stdout)
        self.assertEqual(status, 10, (stdout, stderr))
        os.remove(edited)

        # LINEOUT appends to the bundled lines, as to the file beside under
        # regina, and the program then reads the real file.
        writer = ("parse source . . me; f = filespec('path', me)'items.csv'\n"
                  "call lineout f, 'kiwi,4'; call stream f, 'C', 'CLOSE'\n"
                  "say linein(f, 4) lines(f, 'C')\n")
        with open(os.path.join(self.source, "writer.rex"), "w") as f:
            f.write(writer)
        packed = self.pack("writer.rex", "--data", "items.csv")
        expected = self.outcome(["regina", os.path.join(self.source, "writer.rex")])
        self.assertEqual(expected, ("kiwi,4 0\n", "", 0))
        self.assertEqual(self.outcome([packed]), expected)
        with open(os.path.join(self.source, "items.csv")) as f, \
             open(os.path.join(self.bin, "items.csv")) as g:
            self.assertEqual(g.read(), f.read())
        # Run again, it appends to the real file: a fifth line follows.
        self.assertEqual(self.outcome([packed]), ("kiwi,4 1\n", "", 0))

        # SysIni writes a real file too, with the bundled keys kept.
        ini = ("parse source . . me; i = filespec('path', me)'app.ini'\n"
               "call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'; call SysLoadFuncs\n"
               "say '['SysIni(i, 'main', 'colour', 'red')']' SysIni(i, 'other', 'key')\n")
        with open(os.path.join(self.source, "ini.rex"), "w") as f:
            f.write(ini)
        packed = self.pack("ini.rex", "--data", "app.ini")
        self.assertEqual(self.outcome([packed]), ("[] value\n", "", 0))
        with open(os.path.join(self.bin, "app.ini")) as f:
            self.assertEqual(f.read(), "[main]\ncolour=red\nsize=7\n[other]\nkey=value\n")

    def test_info_extraction_and_damage(self):
        packed = self.pack("inventory.rex", *[f"--data={name}" for name in DATA])
        info = run([RXPACK, "--info", packed])
        self.assertEqual(info.returncode, 0, info.stdout)
        rows = [line.split()[:4] for line in info.stdout.decode().splitlines()
                if line.startswith("  data")]
        self.assertEqual(rows, [["data", "items.csv", "bytes", "22"],
                                ["data", "blob.bin", "bytes", "13"],
                                ["data", "app.ini", "bytes", "44"],
                                ["data", "conf/more/note.txt", "bytes", "5"],
                                ["data", "conf/settings.txt", "bytes", "8"]])
        for name in ("blob.bin", "conf/more/note.txt"):
            out = run([RXPACK, "--data-out", packed, name])
            with open(os.path.join(self.source, name), "rb") as f:
                self.assertEqual((out.stdout, out.returncode), (f.read(), 0))
        missing = run([RXPACK, "--data-out", packed, "inventory.rex"])
        self.assertEqual(missing.returncode, 1)
        self.assertIn(b"stores no data file named inventory.rex", missing.stderr)

        # A flipped byte in blob.bin: --info says so, and the program stops
        # with Error 3 when it first opens the file, after what it said before.
        with open(packed, "rb") as f:
            data = bytearray(f.read())
        at = data.rindex(b"ABCD\r\nxyz")
        data[at] ^= 1
        with open(packed, "wb") as f:
            f.write(data)
        self.assertEqual(run([RXPACK, "--info", packed]).returncode, 1)
        stdout, _, status = self.outcome([packed])
        self.assertIn("total: 6", stdout)
        self.assertTrue(stdout.endswith(ERROR_3.decode()), stdout)
        self.assertEqual(status, 3)

    def test_refused_data_arguments_write_nothing(self):
        output = os.path.join(self.bin, "inventory")
        for argument, message in (
                (os.path.join(self.source, "items.csv"), "is not relative to the packed file"),
                ("items.csv=", "is empty"),
                ("absent.csv", "cannot read 'absent.csv'"),
                ("items.csv=conf/settings.txt", "have the same name 'conf/settings.txt'")):
            with self.subTest(argument):
                packing = self.rxpack("inventory.rex", "-o", output, "--data", argument,
                                      "--data", "conf")
                self.assertEqual(packing.returncode, 1, packing.stderr)
                self.assertIn(message, packing.stderr.decode())
                self.assertFalse(os.path.exists(output))

    def test_verbose_packing_gives_each_data_file_its_size(self):
        # Other parts stored after the data (a start environment) move
        # nothing in what -v says of them.
        output = os.path.join(self.bin, "inventory")
        sizes = [os.path.getsize(os.path.join(self.source, name)) for name in DATA[:3]]
        for extra in ([], ["--address", "CMD"]):
            with self.subTest(extra=extra):
                packing = self.rxpack("-v", "--force", "inventory.rex", "-o", output,
                                      *[f"--data={name}" for name in DATA[:3]], *extra)
                self.assertEqual(packing.returncode, 0, packing.stderr)
                for name, size in zip(DATA[:3], sizes):
                    self.assertIn(f"packed data file '{name}' as '{name}': {size} bytes",
                                  packing.stderr.decode())

    def test_packing_is_reproducible(self):
        first = self.pack("inventory.rex", "--data", "conf", output=os.path.join(self.bin, "a"))
        moved = os.path.join(self.dir, "moved")
        shutil.copytree(self.source, moved)
        second = os.path.join(self.bin, "b")
        packing = self.rxpack("inventory.rex", "-o", second, "--data", "conf", cwd=moved)
        self.assertEqual(packing.returncode, 0, packing.stderr)
        with open(first, "rb") as f, open(second, "rb") as g:
            self.assertEqual(f.read(), g.read())


if __name__ == "__main__":
    unittest.main()
