"""The same programs packed for every target: each file runs under
qemu-user and does what the amd64 file does; the shipped driver matches
its golden files on every target; packing is reproducible for each, and
the heap addresses cleared in an image of each layout are never read."""
import ctypes
import os
import signal
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "launcher"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from packing import DRIVER_OPTIONS, MAINPROG_MODULES  # noqa: E402
import targets  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
BUILD = os.path.abspath(os.environ.get("TEMPUS_BUILD", os.path.join(SOURCE, "build")))
CROSS_ROOT = os.environ.get("TEMPUS_CROSS_ROOT", os.path.join(BUILD, "cross"))
RXPACK = os.path.join(BUILD, "rxpack")
KEEP = os.path.join(BUILD, "rxpack_keep_addresses")
GOLDEN = os.path.join(SOURCE, "tests", "driver", "expected")

# Each target's emulator and the folder of the cross compiler's libraries.
TABLE = targets.read(BUILD)
EMULATED = {t.arch: (targets.emulator(t), t.triplet) for t in TABLE.values() if t.arch != "amd64"}
# Where a dynamically linked program's libraries lie: the cross compiler's
# C library, but i386's own (tools/cross-deps.sh), since qemu-i386 hangs at
# a fork of a program that runs on the cross compiler's.
LIBRARIES = {"i386": os.path.join(CROSS_ROOT, "i386")}
# Those whose interpreter reads another image layout than amd64's.
OTHER_LAYOUT = targets.other_layout(TABLE)
TARGETS = ["amd64"] + os.environ.get("TEMPUS_CROSS_STUBS", " ".join(EMULATED)).split()
CLEAN_ENV = {"PATH": "/usr/bin:/bin", "TZ": "UTC", "LC_ALL": "C"}

MODULES = "tests/launcher/modules/"
# (name, sources concatenated into the program, modules, arguments, status)
PROGRAMS = [
    ("calls_tempus", ["tests/script/user_program.rex", "script/tempus.rex"], [], [], 0),
    ("host_commands", ["tests/cross/programs/host_commands.rex"], [], [], 7),
    ("arguments", ["tests/cross/programs/arguments.rex"], [], ["one", "two,", "three"], 30),
    ("errors", ["tests/cross/programs/errors.rex"], [], [], 230),
    ("mainprog", [MODULES + "mainprog.rex"],  # CALLBACK calls it by this name
     [MODULES + name for name in MAINPROG_MODULES], [], 3),
    ("source_lines", [MODULES + "usage.rex"], [], ["world"], 0),
    ("machine", ["tests/cross/programs/machine.rex"], [], [], 0),
    ("after_module", ["tests/cross/programs/after_module.rex"], ["tests/cross/programs/HALF.rex"],
     [], 215),
    ("tempus_module", ["tests/script/user_program.rex"], ["script/tempus.rex"], [], 0),
]

# What the byte-for-byte tests pack: the programs above and the driver.
SAMPLES = [(name, sources, modules) for name, sources, modules, _, _ in PROGRAMS]
SAMPLES.append(("tempus", [os.path.join(BUILD, "tempus.rex")], []))
# Packing again, elsewhere: another directory and path, locale, time zone,
# clock, umask, a large environment, no address-space randomisation.
VARIED_ENV = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "TZ": "Asia/Kathmandu",
              "HOME": "/nonexistent", "BIG": "x" * 100000,
              "LD_PRELOAD": "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
              "FAKETIME": "@1999-12-31 23:59:58"}


def varied_env(target):
    """VARIED_ENV for packing for |target|. rxpack is static, so the clock
    library changes nothing in it; for a target tokenized under qemu-user it
    would be loaded into each emulator, which leaves its shared memory
    behind when it ends."""
    if target not in OTHER_LAYOUT:
        return VARIED_ENV
    return {k: v for k, v in VARIED_ENV.items() if k != "LD_PRELOAD"}


def no_address_randomisation_and_umask_077():
    # What setarch -R does, in the child itself: a setarch process between
    # would carry the clock library too, which leaves its shared memory
    # behind when it execs.
    ctypes.CDLL(None, use_errno=True).personality(0x0040000)  # ADDR_NO_RANDOMIZE
    os.umask(0o077)


def stored(path):
    """What a packed file stores, apart from the stub and the offsets:
    its image, and each stored part's kind, name and bytes."""
    with open(path, "rb") as f:
        data = f.read()
    (h,) = struct.unpack_from("<I", data, 48 if data[4] == 1 else 60)
    table, table_length = struct.unpack_from("<II", data, h + 12)
    block, block_length = struct.unpack_from("<II", data, h + 152)
    parts = [("image", "", data[block + 4:block + block_length])]
    at = table
    while at < table + table_length:
        kind, offset, length, _, name_length = struct.unpack_from("<5I", data, at)
        name = data[at + 20:at + 20 + name_length]
        parts.append((kind, name, data[offset:offset + length]))
        at += 20 + name_length
    return parts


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
        argv = [emulator, "-L", LIBRARIES.get(target, "/usr/" + triplet)] + argv
        preload = os.path.join(CROSS_ROOT, target, "usr/lib", TABLE[target].multiarch,
                               "faketime/libfaketime.so.1")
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
        cls.notes = {}  # what rxpack said, by target and program

    @classmethod
    def tearDownClass(cls):
        cls._dir.cleanup()

    def pack(self, target, name, sources, modules=()):
        """Packs the concatenated |sources|, with |modules|, as
        |target|/|name|: the same file name on every target."""
        program = os.path.join(self._dir.name, name + ".rex")
        if not os.path.exists(program):
            with open(program, "w") as out:
                for source in sources:
                    with open(os.path.join(SOURCE, source)) as f:
                        out.write(f.read())
        directory = os.path.join(self._dir.name, target)
        os.makedirs(directory, exist_ok=True)
        output = os.path.join(directory, name)
        modules = [os.path.join(SOURCE, module) for module in modules]
        packed = subprocess.run([RXPACK, "--target", target, *DRIVER_OPTIONS.get(name, []), program,
                                 *modules, "-o", output],
                                capture_output=True, text=True)
        self.assertEqual(packed.returncode, 0, packed.stderr)
        self.notes[target, name] = packed.stderr
        return output

    def test_programs_do_on_every_target_what_they_do_on_amd64(self):
        for name, sources, modules, args, status in PROGRAMS:
            native = run_on("amd64", self.pack("amd64", name, sources, modules), args)
            with self.subTest(name, target="amd64"):
                self.assertEqual(native.returncode, status, native.stderr.decode())
                self.assertNotEqual(native.stdout, b"")
            for target in TARGETS[1:]:
                with self.subTest(name, target=target):
                    ran = run_on(target, self.pack(target, name, sources, modules), args)
                    # The same SOURCELINE detection and warnings, whatever the layout.
                    self.assertEqual(self.notes[target, name], self.notes["amd64", name])
                    # The program names its own file: the same but for its directory.
                    top = os.path.realpath(self._dir.name)
                    as_amd64 = [out.decode().replace(os.path.join(top, target, ""),
                                                     os.path.join(top, "amd64", ""))
                                for out in (ran.stdout, ran.stderr)]
                    self.assertEqual(as_amd64, [native.stdout.decode(), native.stderr.decode()])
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

    def test_files_dated_after_2038_on_every_target(self):
        # A packed file whose own time is past 2038-01-19 (2^31 seconds)
        # starts, and SysFileTree lists such a file with its time, on the
        # 32-bit targets too.
        later = 2222222222  # 2040-06-02 03:57:02 UTC
        expected = ["2020/06/01/00/00 0 dated.2020", "2040/06/02/03/57 0 dated.2040", "listed 2"]
        for target in TARGETS:
            with self.subTest(target=target):
                packed = self.pack(target, "after_2038", ["tests/cross/programs/after_2038.rex"])
                for name, when in (("dated.2020", 1590969600), ("dated.2040", later)):
                    path = os.path.join(os.path.dirname(packed), name)
                    open(path, "w").close()
                    os.utime(path, (when, when))
                os.utime(packed, (later, later))
                ran = run_on(target, packed)  # in the order the directory lists them
                self.assertEqual((sorted(ran.stdout.decode().splitlines()), ran.stderr,
                                  ran.returncode), (expected, b"", 0))

    def test_the_faked_clock_is_the_interpreters_and_rexxutils_on_every_target(self):
        # On a 32-bit target the interpreter reads the clock and file times
        # with 32-bit time and RexxUtil with 64-bit time: faketime moves
        # both, each in its own layout.
        outputs = {}
        for target in TARGETS:
            with self.subTest(target=target):
                packed = self.pack(target, "clock", ["tests/cross/programs/clock.rex"])
                here = os.path.dirname(packed)
                open(os.path.join(here, "touched"), "w").close()
                with open(os.path.join(here, "dated"), "w") as f:
                    f.write("x" * 1234)
                os.utime(os.path.join(here, "dated"), (1590969600, 1590969600))  # 2020-06-01
                ran = run_on(target, packed, day="2031-05-05")
                self.assertEqual((ran.stderr, ran.returncode), (b"", 0))
                lines = ran.stdout.decode().splitlines()
                self.assertEqual(lines[0], "20310505 12")
                self.assertRegex(lines[1], r"^\d{4}-\d\d-\d\d \d\d$")
                self.assertRegex(lines[2], r"^1234 \d{4}-\d\d-\d\d$")
                outputs[target] = lines[1:]
        # File times move by the clock's offset from the real one.
        for target, lines in outputs.items():
            self.assertEqual(lines, outputs["amd64"], target)

    def test_every_target_of_amd64s_layout_stores_the_same_bytes(self):
        for name, sources, modules in SAMPLES:
            with self.subTest(name):
                amd64 = stored(self.pack("amd64", name, sources, modules))
                self.assertGreater(len(amd64[0][2]), 100)
                for target in set(TARGETS[1:]) - OTHER_LAYOUT:
                    self.assertEqual(stored(self.pack(target, name, sources, modules)), amd64,
                                     target)

    def test_each_targets_own_rxpack_writes_the_same_file(self):
        # The target's rxpack, under the emulator, tokenizes with the
        # target's own interpreter build, and packs into the same stub.
        # Each file takes the emulator most of a second: the programs with
        # many files (the same bytes on every target already) are left out.
        for target in TARGETS[1:]:
            emulator, triplet = EMULATED[target]
            rxpack = os.path.join(BUILD, "stubs", target, "build", "rxpack")
            for name, sources, modules in SAMPLES:
                if name in ("mainprog", "calls_tempus"):
                    continue
                with self.subTest(name, target=target):
                    packed = self.pack(target, name, sources, modules)
                    own = packed + ".own"
                    made = subprocess.run(
                        [emulator, rxpack, *DRIVER_OPTIONS.get(name, []),
                         os.path.join(self._dir.name, name + ".rex")] +
                        [os.path.join(SOURCE, m) for m in modules] + ["-o", own],
                        capture_output=True, text=True, timeout=120)
                    self.assertEqual(made.returncode, 0, made.stderr)
                    with open(packed, "rb") as a, open(own, "rb") as b:
                        self.assertTrue(a.read() == b.read(), "%s differs from %s" % (own, packed))

    def test_packing_again_elsewhere_gives_the_same_file_for_each_target(self):
        elsewhere = os.path.join(self._dir.name, "elsewhere")
        cwd, deeper = os.path.join(elsewhere, "cwd"), os.path.join(elsewhere, "src", "deeper")
        os.makedirs(cwd)
        os.makedirs(deeper)
        for name, sources, modules in SAMPLES:
            for target in TARGETS:
                with self.subTest(name, target=target):
                    packed = self.pack(target, name, sources, modules)
                    program = shutil.copy(os.path.join(self._dir.name, name + ".rex"), deeper)
                    copies = [shutil.copy(os.path.join(SOURCE, m), deeper) for m in modules]
                    again = os.path.join(elsewhere, target + "-" + name)
                    made = subprocess.run(
                        [RXPACK, "--target", target, *DRIVER_OPTIONS.get(name, []),
                         os.path.relpath(program, cwd), *copies, "-o", again],
                        cwd=cwd, env=varied_env(target), capture_output=True, text=True,
                        preexec_fn=no_address_randomisation_and_umask_077)
                    self.assertEqual(made.returncode, 0, made.stderr)
                    with open(packed, "rb") as a, open(again, "rb") as b:
                        self.assertTrue(a.read() == b.read(), "%s differs from %s" % (again, packed))

    def test_each_target_was_packed_with_its_own_stub(self):
        for target in TARGETS:
            with self.subTest(target):
                packed = self.pack(target, "hello", ["tests/cross/programs/arguments.rex"])
                self.assertTrue(targets.built_for(packed, TABLE[target]),
                                "%s: %s" % (target, targets.elf_identity(packed)))
                info = subprocess.run([RXPACK, "--info", os.path.join(self._dir.name, target,
                                                                     "hello")],
                                      capture_output=True, text=True)
                self.assertIn("\ntarget:         %s\n" % target, info.stdout)

    def test_the_cleared_words_are_never_read_in_any_layout(self):
        # Packed with the stored heap addresses kept as the target's
        # tokenizer wrote them, and filled with a marker: each runs as the
        # file with them cleared does. These programs' images hold such words.
        programs = [("template_lists", ["tests/launcher/fixtures/template_lists.rex"], [],
                     ["A b", "C d"], 7),
                    ("nul_bytes", ["tests/launcher/fixtures/nul_in_comments.rex"], [], ["p q"], 3),
                    ("tempus", [os.path.join(BUILD, "tempus.rex")], [], [], 0)]
        for target in [t for t in TARGETS if t in OTHER_LAYOUT]:
            for name, sources, modules, args, status in programs:
                with self.subTest(name, target=target):
                    cleared = run_on(target, self.pack(target, name, sources, modules), args)
                    self.assertEqual(cleared.returncode, status, cleared.stderr)
                    self.assertNotEqual(cleared.stdout, b"")
                    images = {}
                    for words in ("keep", "DEADBEEFDEADBEEF"):
                        packed = os.path.join(self._dir.name, target + "-" + words, name)
                        os.makedirs(os.path.dirname(packed), exist_ok=True)
                        made = subprocess.run(
                            [KEEP, "--target", target, *DRIVER_OPTIONS.get(name, []),
                             os.path.join(self._dir.name, name + ".rex"),
                             *[os.path.join(SOURCE, m) for m in modules], "-o", packed],
                            capture_output=True, text=True,
                            env=dict(os.environ, TEMPUS_ADDRESS_WORDS=words))
                        self.assertEqual(made.returncode, 0, made.stderr)
                        images[words] = stored(packed)
                        ran = run_on(target, packed, args)
                        self.assertEqual((ran.stdout, ran.stderr, ran.returncode),
                                         (cleared.stdout, cleared.stderr, cleared.returncode))
                    self.assertNotEqual(images["keep"][0], images["DEADBEEFDEADBEEF"][0],
                                        "no word was cleared")
    def test_a_signal_while_the_targets_tokenizer_runs_leaves_nothing_behind(self):
        # rxpack stopped while the emulated tokenizers run: it ends by the
        # signal, its tokenizers (qemu-user's processes) end with it, and
        # the directory holds only the old output.
        program = os.path.join(BUILD, "tempus.rex")
        for target in [t for t in TARGETS if t in OTHER_LAYOUT]:
            with self.subTest(target):
                work = os.path.join(self._dir.name, "signal-" + target)
                os.makedirs(work)
                out = os.path.join(work, "out")
                with open(out, "w") as f:
                    f.write("old output")
                proc = subprocess.Popen([RXPACK, "--force", "--target", target, program, "-o", out],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
                deadline = time.monotonic() + 30
                children = []
                while len(children) < 2:
                    self.assertIsNone(proc.poll(), "rxpack ended before the signal")
                    self.assertLess(time.monotonic(), deadline)
                    time.sleep(0.001)
                    try:
                        with open(f"/proc/{proc.pid}/task/{proc.pid}/children") as f:
                            children = [int(p) for p in f.read().split()]
                    except OSError:
                        children = []
                proc.send_signal(signal.SIGINT)
                _, err = proc.communicate(timeout=30)
                self.assertEqual(proc.returncode, -signal.SIGINT, err)
                self.assertEqual(os.listdir(work), ["out"])
                with open(out) as f:
                    self.assertEqual(f.read(), "old output")
                for pid in children:
                    while os.path.exists(f"/proc/{pid}"):
                        with open(f"/proc/{pid}/stat") as f:
                            if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                                break
                        self.assertLess(time.monotonic(), deadline, "a tokenizer still runs")
                        time.sleep(0.01)


if __name__ == "__main__":
    unittest.main()
