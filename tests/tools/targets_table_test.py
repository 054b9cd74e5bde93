"""The table of targets (cmake/targets.txt) is the one list of targets: a
build from a table with one target taken out and a made-up one put in
knows neither more nor less, in every place that lists targets (the stub
builds it looks for, rxpack, the stub check, the completion,
tools/cross-deps.sh and the tests' own list); and for the made-up one the
build says what is missing: its cross compiler, emulator and libraries."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import targets  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.abspath(os.environ.get("TEMPUS_BUILD", os.path.join(SOURCE, "build")))
TABLE = os.path.join(SOURCE, "cmake", "targets.txt")
REMOVED = "s390x"
# A made-up target of every release, a 64-bit little-endian one (packed
# without an emulator), with an ELF machine no real one has.
FAKE = "fake64 fake64 4660 64 le - fake64 fake64-linux-gnu fake64-linux-gnu 12,13,14,15\n"


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, stdin=subprocess.DEVNULL,
                          **kwargs)


class TargetsTableTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._dir = tempfile.TemporaryDirectory()
        cls.dir = cls._dir.name
        cls.table = os.path.join(cls.dir, "targets.txt")
        with open(TABLE) as f:
            lines = [line for line in f if not line.startswith(REMOVED + " ")]
        with open(cls.table, "w") as f:
            f.writelines(lines + [FAKE])
        cls.build = os.path.join(cls.dir, "build")
        cross = os.path.join(cls.dir, "cross")
        os.mkdir(cross)
        configured = run(["cmake", "-S", SOURCE, "-B", cls.build, "-DBUILD_TESTING=OFF",
                          "-DTEMPUS_TARGETS_TABLE=" + cls.table, "-DTEMPUS_CROSS_ROOT=" + cross])
        if configured.returncode != 0:
            raise AssertionError("configure failed:\n" + configured.stdout + configured.stderr)
        cls.configured = configured.stdout
        built = run(["cmake", "--build", cls.build, "-j4", "--target", "rxpack"])
        if built.returncode != 0:
            raise AssertionError("build failed:\n" + built.stdout[-3000:] + built.stderr)
        cls.rxpack = os.path.join(cls.build, "rxpack")

    @classmethod
    def tearDownClass(cls):
        cls._dir.cleanup()

    def test_the_build_and_its_tests_list_the_tables_targets(self):
        listed = list(targets.read(self.build))
        self.assertIn("fake64", listed)
        self.assertNotIn(REMOVED, listed)
        self.assertEqual(listed[0], "amd64")
        # The stubs it looks for: the made-up one's, saying what it needs.
        self.assertIn("No fake64 stub: needs fake64-linux-gnu-g++, qemu-fake64 and ",
                      self.configured)
        self.assertNotIn("No %s stub" % REMOVED, self.configured)
        with open(os.path.join(self.build, "completion", "rxpack")) as f:
            offered = re.search(r'--target\)[^"]*compgen -W "(.*?)"', f.read()).group(1).split()
        self.assertEqual(offered, listed)
        cross_deps = run(["sh", os.path.join(SOURCE, "tools", "cross-deps.sh"), "--list"],
                         env=dict(os.environ, TEMPUS_TARGETS_TABLE=self.table))
        self.assertEqual(cross_deps.returncode, 0, cross_deps.stderr)
        self.assertIn("fake64 g++-fake64-linux-gnu\n", cross_deps.stdout)
        self.assertNotIn(REMOVED, cross_deps.stdout)

    def test_rxpack_knows_the_made_up_target_and_not_the_removed_one(self):
        program = os.path.join(self.dir, "hi.rex")
        with open(program, "w") as f:
            f.write("say 'hi'\n")
        out = os.path.join(self.dir, "hi")
        refused = run([self.rxpack, "--target", REMOVED, program, "-o", out])
        self.assertEqual(refused.returncode, 2, refused.stderr)
        self.assertIn("unknown target '%s'" % REMOVED, refused.stderr)
        missing = run([self.rxpack, "--target", "fake64", program, "-o", out])
        self.assertEqual(missing.returncode, 1, missing.stderr)
        self.assertIn("no stub for target fake64 is installed", missing.stderr)
        # A stub relabelled for its ELF machine packs, and the stub check
        # names the file's target by the table.
        stub = os.path.join(self.dir, "rxlaunch-fake64")
        with open(os.path.join(BUILD, "rxlaunch"), "rb") as f:
            data = bytearray(f.read())
        data[18:20] = (4660).to_bytes(2, "little")
        with open(stub, "wb") as f:
            f.write(data)
        packed = run([self.rxpack, "--target", "fake64", "--launcher", stub, program, "-o", out])
        self.assertEqual((packed.returncode, packed.stderr), (0, ""))
        info = run([self.rxpack, "--info", out])
        self.assertIn("\ntarget:         fake64\n", info.stdout)
        wrong = run([self.rxpack, "--launcher", stub, program, "-o", out + "2"])
        self.assertIn("it is a stub for fake64, not for amd64 (pack with --target fake64)",
                      wrong.stderr)


if __name__ == "__main__":
    unittest.main()
