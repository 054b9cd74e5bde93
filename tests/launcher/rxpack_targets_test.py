"""rxpack packing for several targets at once, judging each file by its own
target's build, finding the emulator, and saying why a tokenizer failed.
The cases that need another target's stub skip when it was not built."""
import os
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

from packing import BUILD, RXPACK, run

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import targets  # noqa: E402

TABLE = targets.read(BUILD)
BUILT = [t for t in TABLE if t != "amd64"
         and os.path.exists(os.path.join(BUILD, "stubs", "rxlaunch-" + t))]
QEMU = {t.arch: t.qemu for t in TABLE.values()}


def needs(*targets):
    missing = [t for t in targets if t not in BUILT or not shutil.which("qemu-" + QEMU[t])]
    return unittest.skipIf(missing, "no stub or emulator for " + " ".join(missing))


class RxpackTargetsTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name
        self.program = os.path.join(self.dir, "hello.rex")
        with open(self.program, "w") as f:
            f.write("say 'hello' arg(1)\nexit 4\n")

    def tearDown(self):
        self._dir.cleanup()

    def rxpack(self, *args, **kwargs):
        return run([RXPACK, *args], cwd=self.dir, **kwargs)

    def run_packed(self, target, path):
        argv = [path, "world"]
        if target != "amd64":
            argv = ["qemu-" + QEMU[target]] + argv
        return run(argv, timeout=60)

    def test_every_target_into_a_directory_each_running_and_matching(self):
        dist = os.path.join(self.dir, "dist")
        result = self.rxpack("--target", "all", "-o", "dist/", "hello.rex")
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        targets = ["amd64"] + [t for t in BUILT]
        self.assertEqual(sorted(os.listdir(dist)), sorted("hello-" + t for t in targets))
        for target in targets:
            with self.subTest(target):
                path = os.path.join(dist, "hello-" + target)
                if target == "amd64" or shutil.which("qemu-" + QEMU[target]):
                    ran = self.run_packed(target, path)
                    self.assertEqual((ran.stdout, ran.returncode), (b"hello world\n", 4))
                info = self.rxpack("--info", path)
                self.assertEqual(info.returncode, 0, info.stdout)
                self.assertIn(b"target:         %s\n" % target.encode(), info.stdout)
                self.assertIn(b"packed by:      rxpack ", info.stdout)
                self.assertNotIn(b"BUILD", info.stdout)

    def test_a_default_output_never_replaces_the_host_file(self):
        self.assertEqual(self.rxpack("hello.rex").returncode, 0)
        for target in BUILT[:2]:
            result = self.rxpack("--target", target, "hello.rex")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertTrue(os.path.exists(os.path.join(self.dir, "hello-" + target)))
        ran = run([os.path.join(self.dir, "hello"), "world"])
        self.assertEqual((ran.stdout, ran.returncode), (b"hello world\n", 4))

    def test_a_list_checks_every_target_before_writing_any(self):
        cases = [
            (["--target", "amd64,nosuch", "hello.rex"], 2, b"unknown target 'nosuch'"),
            (["--target", "amd64,", "hello.rex"], 2, b"unknown target ''"),
            (["--target", "amd64,amd64", "-", "-o", "out/"], 2, b"no output given for standard"),
        ]
        if BUILT:
            cases.append((["--target", "amd64," + BUILT[0], "-", "-o", "out"], 2,
                          b"standard input is read once"))
            cases.append((["--target", "amd64,all", "--launcher", "x", "hello.rex"], 2,
                          b"--launcher names the stub of one"))
        for args, status, message in cases:
            with self.subTest(args):
                result = self.rxpack(*args)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertEqual(os.listdir(self.dir), ["hello.rex"])

    def test_an_output_directory_that_is_a_file_is_refused(self):
        with open(os.path.join(self.dir, "dist"), "w") as f:
            f.write("data")
        result = self.rxpack("--target", "amd64", "-o", "dist/", "hello.rex")
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"'dist/': it exists and is not a directory", result.stderr)

    def test_info_shows_the_rxpack_that_wrote_a_file(self):
        self.assertEqual(self.rxpack("hello.rex").returncode, 0)
        path = os.path.join(self.dir, "hello")
        version = self.rxpack("--version").stdout.split()[1]
        info = self.rxpack("--info", path)
        self.assertIn(b"\npacked by:      rxpack %s\n" % version, info.stdout)
        # A file an older rxpack wrote has zeros there, and runs as before.
        with open(path, "r+b") as f:
            data = f.read()
            (h,) = struct.unpack_from("<I", data, 60)
            f.seek(h + 24)
            f.write(bytes(16))
        info = self.rxpack("--info", path)
        self.assertEqual(info.returncode, 0, info.stdout)
        self.assertIn(b"\npacked by:      (not recorded)\n", info.stdout)
        self.assertEqual(run([path, "world"]).stdout, b"hello world\n")

    @needs("armhf")
    def test_info_without_the_targets_tokenizer_says_it_could_not_check(self):
        self.assertEqual(self.rxpack("--target", "armhf", "hello.rex").returncode, 0)
        alone = os.path.join(self.dir, "alone")  # an rxpack with no other target's files
        os.mkdir(alone)
        for name in ("rxpack", "rxlaunch"):
            shutil.copy(os.path.join(BUILD, name), alone)
        info = run([os.path.join(alone, "rxpack"), "--info",
                    os.path.join(self.dir, "hello-armhf")])
        self.assertEqual(info.returncode, 1)
        self.assertRegex(info.stdout, rb"\ninterpreter: +REXX-Regina\S* .* \(NOT CHECKED: "
                         rb"no tokenizer for target armhf is installed \(.*/alone/stubs/"
                         rb"rxtokenize-armhf\)\)\n")

    @needs("armhf")
    def test_verbose_names_the_emulator_and_emulator_picks_one(self):
        result = self.rxpack("-v", "--target", "armhf", "hello.rex")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(b"rxpack: tokenizing for armhf with '%s' under %s\n" % (
            os.path.abspath(os.path.join(BUILD, "stubs", "rxtokenize-armhf")).encode(),
            shutil.which("qemu-arm").encode()), result.stderr)
        # One of another name, as Debian's qemu-user-static names them.
        bin_dir = os.path.join(self.dir, "bin")
        os.mkdir(bin_dir)
        os.symlink(shutil.which("qemu-arm"), os.path.join(bin_dir, "qemu-arm-static"))
        found = self.rxpack("-v", "--target", "armhf", "hello.rex", "-o", "static",
                            env={"PATH": bin_dir})
        self.assertEqual(found.returncode, 0, found.stderr)
        self.assertIn(b" under %s/qemu-arm-static\n" % bin_dir.encode(), found.stderr)
        given = self.rxpack("--target", "armhf", "hello.rex", "-o", "given", "--emulator",
                            "/nonexistent/qemu", env={"PATH": bin_dir})
        self.assertEqual(given.returncode, 1)
        self.assertIn(b"the emulator '/nonexistent/qemu' is not an executable file", given.stderr)

    @needs("armhf")
    def test_a_tokenizer_under_a_memory_limit_shows_the_emulators_message(self):
        def limited():
            resource.setrlimit(resource.RLIMIT_AS, (1000000 * 1024, 1000000 * 1024))
        result = subprocess.run([RXPACK, "--target", "armhf", "hello.rex"], cwd=self.dir,
                                capture_output=True, timeout=60, preexec_fn=limited)
        self.assertEqual(result.returncode, 1)
        # In qemu 7's words (Debian 12) or qemu 9's (Debian 13).
        self.assertRegex(result.stderr, rb"^rxpack: 'hello.rex' was not packed: the tokenizer "
                         rb"process failed \(status 1\): qemu-arm: (Unable to reserve .*"
                         rb"virtual address space.*|.*Unable to find a guest_base to satisfy "
                         rb"all guest address mapping requirements[\s\S]*)\n$")
        self.assertEqual(os.listdir(self.dir), ["hello.rex"])


if __name__ == "__main__":
    unittest.main()
