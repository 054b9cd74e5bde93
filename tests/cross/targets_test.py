"""rxpack --target and --list-targets: which stub each target takes, in the
build tree and when installed, and what is refused before any file is
written. Stubs of other machines are made here by relabelling the host's
stub, so these tests need no cross build."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import targets  # noqa: E402

BUILD = os.path.abspath(os.environ.get("TEMPUS_BUILD", "build"))
RXPACK = os.path.join(BUILD, "rxpack")
RXLAUNCH = os.path.join(BUILD, "rxlaunch")
# Every target of the build's release, and those whose interpreter reads
# another image layout than amd64's, with their emulator.
TABLE = targets.read(BUILD)
TARGETS = list(TABLE)
EMULATED = {arch: targets.emulator(TABLE[arch]) for arch in targets.other_layout(TABLE)}
# The stubs for other targets that this build made.
CROSS_STUBS = [arch for arch in TARGETS[1:]
               if os.path.exists(os.path.join(BUILD, "stubs", "rxlaunch-" + arch))]
AARCH64, S390 = 183, 22


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, stdin=subprocess.DEVNULL,
                          **kwargs)


def relabelled(path, machine, big_endian=False):
    """A copy of the host's stub at |path| whose ELF header names |machine|."""
    with open(RXLAUNCH, "rb") as f:
        data = bytearray(f.read())
    data[18:20] = machine.to_bytes(2, "big" if big_endian else "little")
    if big_endian:
        data[5] = 2
    with open(path, "wb") as f:
        f.write(data)
    os.chmod(path, 0o755)
    return path


class TargetsTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name
        self.program = os.path.join(self.dir, "hello.rex")
        with open(self.program, "w") as f:
            f.write("parse arg first, second\nsay 'hello' first\n")
        self.output = os.path.join(self.dir, "out", "hello")
        os.mkdir(os.path.dirname(self.output))

    def tearDown(self):
        self._dir.cleanup()

    def assertRefused(self, result, status, *phrases):
        self.assertEqual(result.returncode, status, result.stderr)
        self.assertEqual(result.stdout, "")
        for phrase in phrases:
            self.assertIn(phrase, result.stderr)
        self.assertEqual(os.listdir(os.path.dirname(self.output)), [], "a file was written")

    def test_refuses_targets_it_cannot_pack_for_before_writing_anything(self):
        installed = "installed targets: " + " ".join(["amd64"] + CROSS_STUBS)
        cases = [
            (["--target", "sparc64"], 2, ["unknown target 'sparc64'", installed]),
            (["--target", "x86-64"], 2, ["unknown target 'x86-64'", installed]),
            (["--target", "AMD64"], 2, ["unknown target 'AMD64'", installed]),
        ]
        for args, status, phrases in cases:
            for program in (self.program, os.path.join(self.dir, "missing.rex")):
                with self.subTest(args=args, program=program):
                    result = run([RXPACK, *args, program, "-o", self.output])
                    self.assertRefused(result, status, *phrases)
        result = run([RXPACK, self.program, "-o", self.output, "--target"])
        self.assertRefused(result, 2, "--target needs a value", installed)

    def test_a_target_with_another_layout_needs_its_emulator(self):
        # A search path without qemu-user: refused before anything is read,
        # naming the package; the others pack as before.
        bare = os.path.join(self.dir, "bin")
        os.mkdir(bare)
        for target in TARGETS:
            if not os.path.exists(os.path.join(BUILD, "stubs", "rxlaunch-" + target)):
                continue
            with self.subTest(target):
                result = run([RXPACK, "--target", target, self.program, "-o", self.output],
                             env={"PATH": bare})
                if target in EMULATED:
                    self.assertRefused(result, 1, "packing for %s runs its interpreter under %s"
                                       % (target, EMULATED[target]),
                                       "install the package qemu-user")
                else:
                    self.assertEqual((result.returncode, result.stderr), (0, ""))
                    os.unlink(self.output)
        listed = run([RXPACK, "--list-targets"], env={"PATH": bare})
        for target in EMULATED:
            if target in CROSS_STUBS:
                self.assertIn("rxlaunch-%s  (tokenized under %s, which is not installed)\n"
                              % (target, EMULATED[target]), listed.stdout)

    def test_refuses_a_launcher_built_for_another_machine(self):
        arm64 = relabelled(os.path.join(self.dir, "stub-arm64"), AARCH64)
        s390x = relabelled(os.path.join(self.dir, "stub-s390x"), S390, big_endian=True)
        cases = [
            ([], arm64, "it is a stub for arm64, not for amd64 (pack with --target arm64)"),
            (["--target", "amd64"], arm64, "it is a stub for arm64, not for amd64"),
            (["--target", "ppc64el"], arm64, "it is a stub for arm64, not for ppc64el"),
            (["--target", "arm64"], RXLAUNCH, "it is a stub for amd64, not for arm64"),
            ([], s390x, "it is a stub for s390x, not for amd64 (pack with --target s390x)"),
        ]
        if "armel" in CROSS_STUBS:  # the same ELF machine as armhf
            cases.append((["--target", "armhf"], os.path.join(BUILD, "stubs", "rxlaunch-armel"),
                          "it is a stub for armel, not for armhf (pack with --target armel)"))
        for stub in CROSS_STUBS:
            cases.append(([], os.path.join(BUILD, "stubs", "rxlaunch-" + stub),
                          "it is a stub for %s, not for amd64" % stub))
        for args, stub, phrase in cases:
            with self.subTest(args=args, stub=os.path.basename(stub)):
                result = run([RXPACK, *args, "--launcher", stub, self.program, "-o",
                              self.output])
                self.assertRefused(result, 1, "cannot use launcher '%s'" % stub, phrase)

    def test_a_launcher_of_the_targets_machine_is_taken(self):
        arm64 = relabelled(os.path.join(self.dir, "stub-arm64"), AARCH64)
        result = run([RXPACK, "--target", "arm64", "--launcher", arm64, self.program, "-o",
                      self.output])
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        header = run(["readelf", "-h", self.output]).stdout
        self.assertRegex(header, r"Machine:\s+AArch64")
        info = run([RXPACK, "--info", self.output])
        self.assertEqual(info.returncode, 0, info.stderr)
        self.assertIn("\ntarget:         arm64\n", info.stdout)

    def test_lists_the_targets_whose_stub_is_in_the_build_tree(self):
        listed = run([RXPACK, "--list-targets"])
        self.assertEqual(listed.returncode, 0, listed.stderr)
        rows = listed.stdout.splitlines()
        expected = ["amd64    " + RXLAUNCH]
        for t in CROSS_STUBS:
            row = "%-8s %s" % (t, os.path.join(BUILD, "stubs", "rxlaunch-" + t))
            if t in EMULATED:
                row += "  (tokenized under %s)" % EMULATED[t]
            expected.append(row)
        self.assertEqual(rows, expected)
        for args in (["-o", self.output], [self.program], ["--target", "arm64"]):
            with self.subTest(args=args):
                self.assertRefused(run([RXPACK, "--list-targets", *args]), 2,
                                   "--list-targets takes no other arguments")

    def test_an_installed_rxpack_finds_each_targets_stub_beside_rxlaunch(self):
        prefix = os.path.join(self.dir, "prefix")
        libexec = os.path.join(prefix, "libexec", "tempus")
        os.makedirs(os.path.join(prefix, "bin"))
        os.makedirs(libexec)
        rxpack = shutil.copy(RXPACK, os.path.join(prefix, "bin", "rxpack"))
        shutil.copy(RXLAUNCH, os.path.join(libexec, "rxlaunch"))
        relabelled(os.path.join(libexec, "rxlaunch-arm64"), AARCH64)
        stub = os.path.join(prefix, "bin", "..", "libexec", "tempus", "rxlaunch")

        listed = run([rxpack, "--list-targets"])
        self.assertEqual(listed.stdout, "amd64    %s\narm64    %s-arm64\n" % (stub, stub))
        result = run([rxpack, "--target", "arm64", self.program, "-o", self.output])
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertRegex(run(["readelf", "-h", self.output]).stdout, r"Machine:\s+AArch64")
        os.unlink(self.output)
        result = run([rxpack, "--target", "ppc64el", self.program, "-o", self.output])
        self.assertRefused(result, 1, "no stub for target ppc64el is installed (%s-ppc64el)"
                           % stub, "installed targets: amd64 arm64")

    def test_info_takes_no_target(self):
        result = run([RXPACK, "--info", RXLAUNCH, "--target", "arm64"])
        self.assertRefused(result, 2, "--info takes no other arguments")


if __name__ == "__main__":
    unittest.main()
