"""End-to-end tests of packed executables: arguments, finding the own
file, damaged files, exit status and the CMD host-command environment."""
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import unittest
import zlib

from packing import ERROR_2, ERROR_3, ERROR_4, RXLAUNCH, RXPACK, fields, pack, run

SHOW_ARGS = "say arg() '['arg(1)']'\n"


class PackedProgramTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name

    def tearDown(self):
        self._dir.cleanup()


class ArgumentsTest(PackedProgramTest):
    def test_arguments_arrive_as_one_string(self):
        exe = pack(SHOW_ARGS, self.dir)
        cases = [
            ([], b"0 []\n"),
            ([""], b"1 []\n"),
            (["a", "", "b"], b"1 [a  b]\n"),
            (["a", ""], b"1 [a ]\n"),
            (["x  y", "z"], b"1 [x  y z]\n"),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(run([exe] + args).stdout, expected)

    def test_program_is_named_by_its_file_as_regina_names_it(self):
        # The same program as a regina script and packed, each as bin/prog
        # in a directory of its own, started the same ways: PARSE SOURCE and
        # the error message name the file's real path, whatever argv[0] is.
        source = "#!%s\nparse source . . name; say name\nsay 1/0\n" % shutil.which("regina")
        tops = {}
        for kind in ("regina", "packed"):
            top = tops[kind] = os.path.realpath(os.path.join(self.dir, kind))
            os.makedirs(os.path.join(top, "bin"))
            os.symlink("bin/prog", os.path.join(top, "link"))
        script = os.path.join(tops["regina"], "bin", "prog")
        with open(script, "w") as f:
            f.write(source)
        os.chmod(script, 0o755)
        subprocess.run([RXPACK, "--launcher", RXLAUNCH, "--with-source", "-o",
                        os.path.join(tops["packed"], "bin", "prog"), script], check=True)
        ways = {
            "through PATH": lambda top: run(["prog"], env={"PATH": top + "/bin:/usr/bin:/bin"}),
            "relative": lambda top: run(["./bin/prog"], cwd=top),
            "through a symbolic link": lambda top: run([top + "/link"]),
            "under another argv[0]": lambda top: run(["zzz"], executable=top + "/bin/prog"),
        }
        for way, start in ways.items():
            with self.subTest(way):
                regina, packed = start(tops["regina"]), start(tops["packed"])
                expected = [out.replace(tops["regina"].encode(), tops["packed"].encode())
                            for out in (regina.stdout, regina.stderr)]
                self.assertEqual(packed.stdout, tops["packed"].encode() + b"/bin/prog\n")
                self.assertEqual([packed.stdout, packed.stderr], expected)
                self.assertEqual(packed.returncode, regina.returncode)

    def test_arguments_too_large_to_hold_are_a_message(self):
        # Under a tight address-space limit the joined arguments cannot be
        # held: a one-line message and status 1, never an abort.
        import resource
        exe = pack(SHOW_ARGS, self.dir)
        reported = False
        for megabytes in range(3, 9):
            def limit(m=megabytes):
                resource.setrlimit(resource.RLIMIT_AS, (m << 20, m << 20))
            result = subprocess.run([exe] + ["y" * 100000] * 15, preexec_fn=limit,
                                    capture_output=True, timeout=30)
            with self.subTest(megabytes=megabytes):
                self.assertNotEqual(result.returncode, -signal.SIGABRT, result.stderr)
            if result.returncode == 1 and b"out of memory" in result.stderr:
                reported = True
        self.assertTrue(reported)


class FindsItsOwnFileTest(PackedProgramTest):
    def setUp(self):
        super().setUp()
        self.bin = os.path.join(self.dir, "bin")
        os.mkdir(self.bin)
        self.exe = pack("say 'own image'\n", self.bin, "tool")
        self.other = os.path.join(self.dir, "other")
        os.mkdir(self.other)
        # A file of the same name in the current directory must not take over.
        pack("say 'planted'\n", self.other, "tool")

    def check(self, argv, **kwargs):
        result = run(argv, cwd=self.other, **kwargs)
        self.assertEqual(result.stdout, b"own image\n", argv)
        self.assertEqual(result.returncode, 0)

    def test_started_every_way(self):
        os.symlink(self.exe, os.path.join(self.dir, "link"))
        env = dict(os.environ, PATH=self.bin + ":" + os.environ["PATH"])
        self.check([self.exe])
        self.check(["../bin/tool"])
        self.check(["tool"], env=env)
        self.check([os.path.join(self.dir, "link")])
        self.check(["../link"])

    def test_started_through_the_dynamic_loader(self):
        # The kernel's file is then the loader: the program finds itself by name.
        loader = "/lib64/ld-linux-x86-64.so.2"
        if not os.path.exists(loader):
            self.skipTest("no amd64 dynamic loader here")
        self.check([loader, "../bin/tool"])
        self.check([loader, self.exe])

    def test_argv0_naming_another_file_changes_nothing(self):
        self.check(["tool"], executable=self.exe)
        self.check(["./tool"], executable=self.exe)


class DamagedFileTest(PackedProgramTest):
    def setUp(self):
        super().setUp()
        self.exe = pack("say 'ran'\n", self.dir)
        with open(self.exe, "rb") as f:
            self.data = bytearray(f.read())
        self.h, self.o, self.l = fields(self.data)

    def run_bytes(self, data):
        path = os.path.join(self.dir, "damaged")
        with open(path, "wb") as f:
            f.write(data)
        os.chmod(path, 0o755)
        return run([path])

    def with_fields(self, o, l):
        data = bytearray(self.data)
        struct.pack_into("<II", data, self.h + 152, o, l)
        return data

    def test_failures_print_their_message_and_status(self):
        flipped = bytearray(self.data)
        flipped[self.o + 4 + len(flipped[self.o + 4:]) // 2] ^= 0x20
        far_header = bytearray(self.data)
        struct.pack_into("<I", far_header, 60, len(self.data) + 1000)
        cases = {
            "fields zero": (self.with_fields(0, 0), ERROR_3, 3),
            "tag only": (self.with_fields(self.o, 4), ERROR_3, 3),
            "block cut short": (self.data[:-10], ERROR_3, 3),
            "header past the end": (far_header, ERROR_2, 2),
            "huge length": (self.with_fields(self.o, 0xFFFFFFFF), ERROR_3, 3),
            "image byte changed": (flipped, ERROR_3, 3),
        }
        for name, (data, message, status) in cases.items():
            with self.subTest(name):
                result = self.run_bytes(data)
                self.assertEqual(result.stdout, message)
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, status)

    def with_image(self, image):
        """The packed file with |image| in its block and a checksum that fits
        (and no part table)."""
        data = self.data[:self.o + 4] + image
        struct.pack_into("<I", data, self.h + 8, zlib.crc32(image))
        struct.pack_into("<III", data, self.h + 12, 0, 0, 0)
        struct.pack_into("<II", data, self.h + 152, self.o, len(image) + 4)
        return data

    def test_image_from_another_interpreter_build(self):
        image = self.data[self.o + 4:self.o + self.l]

        def changed(at, new):
            return image[:at] + new + image[at + len(new):]
        cases = {
            "version text": changed(32 + 12, b"9.9 "),  # REXX-Regina_3.6 -> 9.9
            "title": changed(0, b"Rexx"),
            "word size field": changed(96, b"\x02\x00\x00\x00"),
            "byte order": changed(96, b"\x00\x00\x00\x01"),
            "header only": image[:224],
            "shorter than the header": image[:100],
        }
        for name, other in cases.items():
            with self.subTest(name):
                result = self.run_bytes(self.with_image(other))
                self.assertEqual((result.stdout, result.stderr, result.returncode),
                                 (ERROR_3, b"", 3))
        self.assertEqual(self.run_bytes(self.with_image(image)).stdout, b"ran\n")

    def test_replaced_tag_runs(self):
        data = bytearray(self.data)
        data[self.o:self.o + 4] = b"XXXX"
        self.assertEqual(self.run_bytes(data).stdout, b"ran\n")

    def test_bare_launcher_has_no_image(self):
        result = run([RXLAUNCH])
        self.assertIn(result.stdout, (ERROR_2, ERROR_3))
        self.assertIn(result.returncode, (2, 3))

    def test_unreadable_own_file(self):
        # Mode 711, run by a user who may run it but not read it (root reads
        # every file: as root, the test runs it as nobody).
        path = os.path.join(self.dir, "noread")
        shutil.copy(self.exe, path)
        os.chmod(path, 0o711)
        os.chmod(self.dir, 0o711)
        as_other = (lambda: os.setuid(65534)) if os.geteuid() == 0 else None
        if not as_other:
            os.chmod(path, 0o111)
        result = run([path], preexec_fn=as_other)
        self.assertEqual((result.stdout, result.returncode), (ERROR_4, 4))
        self.assertEqual(result.stderr, path.encode() + b": cannot read the file it runs from: "
                         b"Permission denied (it may be run but not read)\n")


class ExitStatusTest(PackedProgramTest):
    def test_status_is_the_programs_return_value(self):
        cases = [
            ("say 'done'\n", 0),
            ("exit\n", 0),
            ("exit 3\n", 3),
            ("return 1\n", 1),
            ("exit 'not a number'\n", 0),
            ("exit 1e1\n", 10),
            ("exit 255\n", 255),
            ("exit 256\n", 255),
            ("exit -1\n", 255),
            ("exit 1.5\n", 0),
            ("call sub\nexit\nsub: return 5\n", 0),
        ]
        for source, status in cases:
            with self.subTest(source=source):
                self.assertEqual(run([pack(source, self.dir)]).returncode, status)

    def test_runtime_error_is_the_interpreters_code(self):
        result = run([pack("say 'before'\nsay 1/0\n", self.dir)])
        self.assertEqual(result.stdout, b"before\n")
        self.assertIn(b"Error 42", result.stderr)
        self.assertEqual(result.returncode, -42 & 0xFF)


class OutputErrorTest(PackedProgramTest):
    """Standard output that cannot take what the program writes."""

    def run_into(self, exe, target, ignore_sigpipe):
        def start():
            if ignore_sigpipe:
                signal.signal(signal.SIGPIPE, signal.SIG_IGN)
        if target == "closed pipe":
            read_end, write_end = os.pipe()
            os.close(read_end)
            try:
                return subprocess.run([exe], stdout=write_end, stderr=subprocess.PIPE,
                                      preexec_fn=start, timeout=20)
            finally:
                os.close(write_end)
        with open(target, "wb") as out:
            return subprocess.run([exe], stdout=out, stderr=subprocess.PIPE, timeout=20)

    def test_a_lost_write_is_reported(self):
        small = pack("say 'x'\n", self.dir, "small")
        big = pack("do i = 1 to 5000; say 'line' i; end\nexit 3\n", self.dir, "big")
        cases = [
            # program, where its output goes, SIGPIPE ignored, status, message
            (small, "/dev/full", False, 1, b"No space left on device"),
            (big, "/dev/full", False, 3, b"No space left on device"),
            (small, "closed pipe", True, 1, b"Broken pipe"),
            (big, "closed pipe", True, 3, b"Broken pipe"),
            (big, "closed pipe", False, -signal.SIGPIPE, None),  # dies quietly
            (big, "/dev/null", False, 3, None),
        ]
        for exe, target, ignore, status, message in cases:
            with self.subTest(exe=os.path.basename(exe), target=target, ignore=ignore):
                result = self.run_into(exe, target, ignore)
                self.assertEqual(result.returncode, status)
                if message is None:
                    self.assertEqual(result.stderr, b"")
                else:
                    self.assertEqual(result.stderr.count(b"\n"), 1, result.stderr)
                    self.assertIn(b"error writing standard output: " + message, result.stderr)


class CmdEnvironmentTest(PackedProgramTest):
    """The launcher's own CMD, where a program packed with --address CMD starts."""

    def test_cls_and_pause_without_a_terminal_return_at_once(self):
        exe = pack("say 'a'\n'@CLS'\nsay rc\n'@Pause'\nsay rc\n'  pause '\nsay 'b'\n", self.dir,
                   options=["--address", "cmd"])
        result = run([exe], timeout=5)  # stdin is /dev/null, stdout a pipe
        self.assertEqual(result.stdout, b"a\n0\n0\nb\n")
        self.assertEqual(result.stderr, b"")
        result = subprocess.run([exe], stdin=subprocess.PIPE, capture_output=True, timeout=5)
        self.assertEqual(result.stdout, b"a\n0\n0\nb\n")

    def test_other_commands_run_in_the_shell_in_order(self):
        exe = pack("say 'one'\n'echo two'\n'@exit 7'\nsay rc\naddress cmd 'echo $0'\n"
                   "say 'four'\n", self.dir, options=["--address", "CMD"])
        result = run([exe])
        self.assertEqual(result.stdout, b"one\ntwo\n7\nsh\nfour\n")

    def test_start_environment(self):
        # SYSTEM by default, as under regina.
        for options, expected in (((), b"SYSTEM"), (("--address", "CMD"), b"CMD"),
                                  (("--address=path",), b"PATH")):
            exe = pack("say address()\n", self.dir, options=options)
            self.assertEqual(run([exe]).stdout, expected + b"\n", options)
            info = run([RXPACK, "--info", exe]).stdout
            self.assertEqual(b"address:        " + expected + b"\n" in info, bool(options), info)


class PackedFileTest(PackedProgramTest):
    def test_system_tools_still_read_a_packed_file(self):
        exe = pack("say 'x'\n", self.dir)
        readelf = run(["readelf", "-h", exe])
        self.assertEqual(readelf.returncode, 0, readelf.stderr)
        self.assertRegex(readelf.stdout, rb"Type:\s+(EXEC|DYN)")
        ldd = run(["ldd", exe])  # static (tests/static), or dynamic when sanitized
        self.assertNotIn(b"regina", (ldd.stdout + ldd.stderr).lower())


if __name__ == "__main__":
    unittest.main()
