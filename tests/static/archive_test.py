"""The release archive (cpack -G TGZ): what it holds, and, unpacked into an
empty root, rxpack there finds its stubs beside it and packs a program with
a module that then runs."""
import glob
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import unittest

BUILD = os.path.abspath(os.environ.get("TEMPUS_BUILD", "build"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "launcher"))
from packing import interpreter  # noqa: E402
CROSS = os.environ.get("TEMPUS_CROSS_STUBS", "").split()
ENV = {"PATH": "/nowhere", "TZ": "UTC"}


def run_in(root, argv, cwd="/"):
    def enter():
        os.chroot(root)
        os.chdir(cwd)
    return subprocess.run(argv, env=ENV, preexec_fn=enter, capture_output=True,
                          stdin=subprocess.DEVNULL, timeout=120)


class ArchiveTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._dir = tempfile.TemporaryDirectory()
        out = os.path.join(cls._dir.name, "out")
        made = subprocess.run(["cpack", "-G", "TGZ", "-B", out], cwd=BUILD, capture_output=True,
                              text=True)
        if made.returncode != 0:
            raise AssertionError("cpack failed:\n" + made.stdout + made.stderr)
        (cls.archive,) = glob.glob(os.path.join(out, "*.tar.gz"))
        cls.top = os.path.basename(cls.archive)[:-len(".tar.gz")]

    @classmethod
    def tearDownClass(cls):
        cls._dir.cleanup()

    def test_holds_the_programs_stubs_pages_and_licences(self):
        arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True,
                              text=True).stdout.strip()
        with open(os.path.join(BUILD, "CMakeCache.txt")) as f:
            version = next(line.split("=")[1].strip() for line in f
                           if line.startswith("CMAKE_PROJECT_VERSION:"))
        # The release of the interpreter linked too ("3.6", "3.9.5").
        self.assertEqual(self.top, f"tempus-{version}+regina{interpreter()}-{arch}")
        with tarfile.open(self.archive) as tar:
            names = {name[len(self.top) + 1:] for name in tar.getnames()}
        wanted = ["bin/rxpack", "bin/tempus", "bin/tempus-date", "libexec/tempus/rxlaunch",
                  "share/man/man1/rxpack.1.gz", "share/man/man1/tempus-date.1.gz",
                  "share/man/man7/tempus.7.gz", "share/doc/tempus/README.md",
                  "share/doc/tempus/copyright", "share/doc/tempus/LICENSE",
                  "share/doc/tempus/licenses/LGPL-2.1", "share/doc/tempus/licenses/LGPL-2"]
        wanted += ["libexec/tempus/rxlaunch-" + target for target in CROSS]
        self.assertLessEqual(set(wanted), names)

    def test_its_checksum_lies_beside_it(self):
        out = os.path.dirname(self.archive)
        with open(os.path.join(out, "SHA256SUMS")) as f:
            self.assertRegex(f.read(),
                             r"^[0-9a-f]{64}  %s\n$" % re.escape(os.path.basename(self.archive)))
        checked = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=out, capture_output=True,
                                 text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

    def test_packs_and_runs_in_an_empty_root(self):
        if os.geteuid() != 0:
            self.skipTest("chroot needs root (the tests run as root in CI)")
        root = os.path.join(self._dir.name, "root")
        os.makedirs(os.path.join(root, "w"))
        with tarfile.open(self.archive) as tar:
            tar.extractall(os.path.join(root, "opt"))
        with open(os.path.join(root, "w", "hello.rex"), "w") as f:
            f.write("say greet('world') date('S', '22 Dec 2026')\nexit 4\n")
        with open(os.path.join(root, "w", "GREET.rex"), "w") as f:
            f.write("return 'hello,' arg(1)\n")
        bin_dir = f"/opt/{self.top}/bin/"
        listed = run_in(root, [bin_dir + "rxpack", "--list-targets"])
        self.assertEqual({line.split()[0] for line in listed.stdout.decode().splitlines()},
                         {"amd64", *CROSS}, listed.stderr)
        packed = run_in(root, [bin_dir + "rxpack", "hello.rex", "GREET.rex", "-o", "hello"],
                        cwd="/w")
        self.assertEqual((packed.stderr, packed.returncode), (b"", 0))
        ran = run_in(root, ["./hello"], cwd="/w")
        self.assertEqual((ran.stdout, ran.stderr, ran.returncode),
                         (b"hello, world 20261222\n", b"", 4))
        dated = run_in(root, [bin_dir + "tempus-date", "S", "12/22/2026"])
        self.assertEqual((dated.stdout, dated.returncode), (b"20261222\n", 0), dated.stderr)


if __name__ == "__main__":
    unittest.main()
