"""The same programs packed for amd64, arm64 and ppc64el: the arm64 and
ppc64el files run under qemu-user and do what the amd64 file does; the
shipped driver matches its golden files on every target."""
import os
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
BUILD = os.path.abspath(os.environ.get("TEMPUS_BUILD", os.path.join(SOURCE, "build")))
CROSS_ROOT = os.environ.get("TEMPUS_CROSS_ROOT", os.path.join(BUILD, "cross"))
RXPACK = os.path.join(BUILD, "rxpack")
GOLDEN = os.path.join(SOURCE, "tests", "driver", "expected")

# Each target's emulator and its triplet (where its libraries lie).
EMULATED = {
    "arm64": ("qemu-aarch64", "aarch64-linux-gnu"),
    "ppc64el": ("qemu-ppc64le", "powerpc64le-linux-gnu"),
}
TARGETS = ["amd64"] + os.environ.get("TEMPUS_CROSS_STUBS", "arm64 ppc64el").split()
CLEAN_ENV = {"PATH": "/usr/bin:/bin", "TZ": "UTC", "LC_ALL": "C"}

# (name, sources concatenated into the program, arguments, expected status)
PROGRAMS = [
    ("calls_tempus", ["tests/script/user_program.rex", "script/tempus.rex"], [], 0),
    ("host_commands", ["tests/cross/programs/host_commands.rex"], [], 7),
    ("arguments", ["tests/cross/programs/arguments.rex"], ["one", "two,", "three"], 30),
    ("errors", ["tests/cross/programs/errors.rex"], [], 230),
]


def run_on(target, path, args=(), day=None):
    """Runs the packed file |path| for |target| from its own directory;
    with |day|, the clock starts at noon UTC of that day."""
    env = dict(CLEAN_ENV)
    argv = ["./" + os.path.basename(path), *args]
    preload = None
    if target == "amd64":
        preload = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
    else:
        emulator, triplet = EMULATED[target]
        argv = [emulator, "-L", "/usr/" + triplet] + argv
        preload = os.path.join(CROSS_ROOT, target, "usr/lib", triplet, "faketime/libfaketime.so.1")
    if day:
        fake = {"LD_PRELOAD": preload, "FAKETIME": "@%s 12:00:00" % day}
        if target == "amd64":
            env.update(fake)
        else:  # for the emulated program, not for the emulator
            env["QEMU_SET_ENV"] = ",".join("%s=%s" % item for item in fake.items())
    return subprocess.run(argv, cwd=os.path.dirname(path), env=env, capture_output=True,
                          stdin=subprocess.DEVNULL, timeout=120)


class CrossTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for target in TARGETS[1:]:
            if not shutil.which(EMULATED[target][0]):
                raise AssertionError(EMULATED[target][0] + " is missing (tools/cross-deps.sh)")
        cls._dir = tempfile.TemporaryDirectory()

    @classmethod
    def tearDownClass(cls):
        cls._dir.cleanup()

    def pack(self, target, name, sources):
        """Packs the concatenated |sources| as |target|/|name|; the same file
        name on every target, so that messages naming it agree."""
        program = os.path.join(self._dir.name, name + ".rex")
        if not os.path.exists(program):
            with open(program, "w") as out:
                for source in sources:
                    with open(os.path.join(SOURCE, source)) as f:
                        out.write(f.read())
        directory = os.path.join(self._dir.name, target)
        os.makedirs(directory, exist_ok=True)
        output = os.path.join(directory, name)
        packed = subprocess.run([RXPACK, "--target", target, program, "-o", output],
                                capture_output=True, text=True)
        self.assertEqual((packed.returncode, packed.stderr), (0, ""), target)
        return output

    def test_programs_do_on_every_target_what_they_do_on_amd64(self):
        for name, sources, args, status in PROGRAMS:
            native = run_on("amd64", self.pack("amd64", name, sources), args)
            with self.subTest(name, target="amd64"):
                self.assertEqual(native.returncode, status, native.stderr.decode())
                self.assertNotEqual(native.stdout, b"")
            for target in TARGETS[1:]:
                with self.subTest(name, target=target):
                    ran = run_on(target, self.pack(target, name, sources), args)
                    self.assertEqual(ran.stdout.decode(), native.stdout.decode())
                    self.assertEqual(ran.stderr.decode(), native.stderr.decode())
                    self.assertEqual(ran.returncode, native.returncode)

    def test_the_driver_matches_its_golden_files_on_every_target(self):
        days = sorted(name[:-len(".out")] for name in os.listdir(GOLDEN))
        self.assertEqual(len(days), 4)
        for target in TARGETS:
            tempus = self.pack(target, "tempus", [os.path.join(BUILD, "tempus.rex")])
            for day in days:
                with self.subTest(target=target, day=day):
                    ran = run_on(target, tempus, day=day)
                    with open(os.path.join(GOLDEN, day + ".out"), "rb") as f:
                        self.assertEqual(ran.stdout.decode(), f.read().decode())
                    self.assertEqual((ran.returncode, ran.stderr), (0, b""))

    def test_each_target_was_packed_with_its_own_stub(self):
        for target in TARGETS:
            with self.subTest(target):
                machine = subprocess.run(["readelf", "-h", self.pack(target, "hello", [
                    "tests/cross/programs/arguments.rex"])], capture_output=True, text=True)
                expected = {"amd64": "X86-64", "arm64": "AArch64", "ppc64el": "PowerPC64"}
                self.assertRegex(machine.stdout, r"Machine:\s+.*" + expected[target])


if __name__ == "__main__":
    unittest.main()
