"""Tests of the packer as a command: packing, refusing, reporting."""
import os
import re
import resource
import shutil
import socket
import stat
import struct
import subprocess
import tempfile
import unittest
import zlib

from packing import RXLAUNCH, RXPACK, fields, run


class RxpackTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name
        self.program = self.write("hello.rex", "say 'hello' arg(1)\nexit 4\n")

    def tearDown(self):
        self._dir.cleanup()

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def rxpack(self, *args):
        return run([RXPACK, *args])

    def test_packs_a_program_that_runs_anywhere(self):
        out = os.path.join(self.dir, "hello")
        result = self.rxpack("--launcher", RXLAUNCH, "-o", out, self.program)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertTrue(os.access(out, os.X_OK))
        ran = run([out, "world"], cwd="/", env={"PATH": "/nonexistent"})
        self.assertEqual((ran.stdout, ran.returncode), (b"hello world\n", 4))

    def test_same_inputs_give_the_same_file(self):
        a, b = os.path.join(self.dir, "a"), os.path.join(self.dir, "b")
        self.rxpack("-o", a, self.program)  # launcher found beside rxpack
        self.rxpack("--launcher", RXLAUNCH, "-o", b, self.program)
        with open(a, "rb") as fa, open(b, "rb") as fb:
            self.assertEqual(fa.read(), fb.read())

    def test_syntax_error_is_refused_and_leaves_nothing(self):
        bad = self.write("bad.rex", "say 'fine'\nsay 'unclosed\n")
        out = os.path.join(self.dir, "bad")
        result = self.rxpack("-o", out, bad)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(b"Error 6", result.stderr)
        self.assertIn(b"line 2", result.stderr)
        self.assertEqual(sorted(os.listdir(self.dir)), ["bad.rex", "hello.rex"])

    def test_failed_pack_keeps_an_existing_output(self):
        out = self.write("keep", "old contents")
        self.rxpack("-o", out, self.write("bad.rex", "do\n"))
        with open(out) as f:
            self.assertEqual(f.read(), "old contents")

    def test_file_errors_name_the_file(self):
        out = os.path.join(self.dir, "out")
        not_elf = self.write("not-elf", "#!/bin/sh\n")
        cases = [
            ("missing input", ["-o", out, "/no/such.rex"], b"/no/such.rex"),
            ("input is a directory", ["-o", out, self.dir], self.dir.encode()),
            ("missing launcher", ["--launcher", "/no/stub", "-o", out, self.program],
             b"/no/stub"),
            ("launcher not ELF", ["--launcher", not_elf, "-o", out, self.program], b"not-elf"),
            ("unwritable output", ["-o", "/no/dir/out", self.program], b"/no/dir/out"),
        ]
        for name, args, named in cases:
            with self.subTest(name):
                result = self.rxpack(*args)
                self.assertEqual(result.returncode, 1)
                self.assertIn(named, result.stderr)
                self.assertEqual(result.stderr.count(b"\n"), 1, result.stderr)
                self.assertFalse(os.path.exists(out))

    def test_messages_escape_the_names_they_show(self):
        # A name with an escape sequence and a line break, as --info shows it.
        odd = "a\x1b[2J\nb"
        shown = b"a\\x1B[2J\\x0Ab"
        program = self.write(odd + ".rex", "say 1\n")
        os.mkdir(os.path.join(self.dir, odd))
        missing = os.path.join(self.dir, "no-" + odd)
        out = os.path.join(self.dir, "out")
        cases = [
            ("missing input", 1, ["-o", out, missing]),
            ("missing launcher", 1, ["--launcher", missing, "-o", out, self.program]),
            ("output a directory", 1, ["-o", os.path.join(self.dir, odd), self.program]),
            ("output an input", 1, ["-o", program, program, "--force"]),
            ("two modules of one name", 1, ["-o", out, self.program, program, program]),
            ("--info of nothing", 1, ["--info", missing]),
            ("--info of no image", 1, ["--info", program]),
            ("-o twice", 2, ["-o", odd, "-o", "x", self.program]),
            ("unknown option", 2, ["--" + odd]),
            ("unknown target", 2, ["--target", odd, self.program]),
        ]
        for name, status, args in cases:
            with self.subTest(name):
                result = self.rxpack(*args)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(shown, result.stderr)
                self.assertNotIn(b"\x1b", result.stderr)
                self.assertEqual(result.stderr.count(b"\n"), 1, result.stderr)
                self.assertFalse(os.path.exists(out))
        result = self.rxpack("-v", "-o", out, program, "--with-source")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(b"packed program '" + self.dir.encode() + b"/" + shown + b".rex'",
                      result.stderr)
        self.assertNotIn(b"\x1b", result.stderr)
        self.assertEqual(result.stderr.count(b"\n"), 1, result.stderr)

    def test_special_files_are_refused_without_waiting(self):
        fifo = os.path.join(self.dir, "fifo")
        os.mkfifo(fifo)
        sock_path = os.path.join(self.dir, "sock")
        sock = socket.socket(socket.AF_UNIX)
        sock.bind(sock_path)
        self.addCleanup(sock.close)
        subdir = os.path.join(self.dir, "sub")
        os.mkdir(subdir)
        out = os.path.join(self.dir, "out")
        read_end, write_end = os.pipe()
        self.addCleanup(os.close, read_end)
        os.close(write_end)
        pipe_name = "/dev/fd/%d" % read_end
        cases = [
            # name, arguments, what the message says, the path that stays as it was
            ("program a FIFO", ["-o", out, fifo], b"is a FIFO or pipe", fifo),
            ("program a pipe", ["-o", out, pipe_name], b"is a FIFO or pipe", None),
            ("program a device", ["-o", out, "/dev/zero"], b"is a character device", None),
            ("launcher a FIFO", ["--launcher", fifo, "-o", out, self.program],
             b"is a FIFO or pipe", fifo),
            ("output a FIFO", ["-o", fifo, self.program], b"is a FIFO or pipe", fifo),
            ("output a socket", ["-o", sock_path, self.program], b"is a socket", sock_path),
            ("output a directory", ["-o", subdir, self.program], b"is a directory", subdir),
        ]
        for name, args, message, kept in cases:
            with self.subTest(name):
                before = os.lstat(kept).st_mode if kept else None
                result = subprocess.run([RXPACK, *args], capture_output=True, timeout=10,
                                        stdin=subprocess.DEVNULL, pass_fds=(read_end,))
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertEqual(result.stderr.count(b"\n"), 1, result.stderr)
                self.assertFalse(os.path.exists(out))
                if kept:
                    self.assertEqual(os.lstat(kept).st_mode, before)
                self.assertEqual(os.listdir(subdir), [])

    def test_program_from_standard_input(self):
        out = os.path.join(self.dir, "piped")
        result = subprocess.run([RXPACK, "-", "-o", out], input=b"say 'from a pipe'\n",
                                capture_output=True, timeout=20)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(run([out]).stdout, b"from a pipe\n")
        result = subprocess.run([RXPACK, "-", "-o", out], input=b"say sourceline(1)\n",
                                capture_output=True, timeout=20)
        self.assertEqual(result.stderr, b"rxpack: storing the source of standard input, "
                                        b"which calls SOURCELINE\n")
        self.assertEqual(run([out]).stdout, b"say sourceline(1)\n")

    def test_output_that_is_an_input_is_refused(self):
        # As a compiler does: packing over the program or a module would
        # lose its source. A symbolic link as OUTPUT is itself replaced,
        # and so leaves its target alone.
        source = b"say 'hello'\n"
        program = self.write("hello", source.decode())
        module = self.write("twice.rex", "return arg(1) * 2\n")
        link = os.path.join(self.dir, "link")
        os.symlink(program, link)
        cases = [
            ("the program", [program, "-o", program], program, b"the program"),
            ("the program by another name", [program, "-o", os.path.join(self.dir, ".", "hello")],
             program, b"the program"),
            ("a module", [program, module, "-o", module], module, b"the module"),
            ("the program through a link", [link, "-o", program], program, b"the program"),
        ]
        for name, args, kept, said in cases:
            with self.subTest(name):
                with open(kept, "rb") as f:
                    before = f.read()
                result = self.rxpack("--launcher", RXLAUNCH, *args)
                self.assertEqual(result.returncode, 1)
                self.assertIn(said, result.stderr)
                with open(kept, "rb") as f:
                    self.assertEqual(f.read(), before)
        result = self.rxpack("--launcher", RXLAUNCH, "--force", program, "-o", link)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertFalse(os.path.islink(link))
        with open(program, "rb") as f:
            self.assertEqual(f.read(), source)

    def test_any_name_the_file_system_takes(self):
        for length in (1, 8, 14, 15, 250, 255):
            with self.subTest(length=length):
                out = os.path.join(self.dir, "n" * length)
                result = self.rxpack("-o", out, self.program)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertEqual(run([out]).returncode, 4)
                os.unlink(out)
                self.assertEqual(sorted(os.listdir(self.dir)), ["hello.rex"])

    def test_a_file_too_large_to_hold_is_a_message(self):
        huge = os.path.join(self.dir, "huge")
        with open(huge, "wb") as f:
            f.truncate(8 << 30)  # sparse
        out = os.path.join(self.dir, "out")

        def small_memory():
            resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))
        for args in (["-o", out, huge], ["--launcher", huge, "-o", out, self.program]):
            with self.subTest(args=args[:2]):
                result = subprocess.run([RXPACK, *args], capture_output=True, timeout=20,
                                        preexec_fn=small_memory)
                self.assertEqual(result.returncode, 1)
                self.assertIn(b"out of memory", result.stderr)
                self.assertEqual(result.stderr.count(b"\n"), 1, result.stderr)
                self.assertFalse(os.path.exists(out))

    def test_only_a_launcher_stub_is_accepted(self):
        with open(RXLAUNCH, "rb") as f:
            stub = f.read()

        def changed(at, fmt, *values):
            data = bytearray(stub)
            struct.pack_into(fmt, data, at, *values)
            return bytes(data)
        note = stub.find(b"Tempus\0")
        self.assertGreater(note, 0)
        size = len(stub)
        cases = {
            "another program": open(shutil.which("ls"), "rb").read(),
            "mark changed": changed(note, "4s", b"Xmpu"),
            # e_shoff + e_shentsize * e_shnum comes round to the file size
            "section table wraps": changed(0x28, "<Q", (size - 0xFFFF * 0xFFFF) % 2**64)[:0x3A]
                                   + struct.pack("<HH", 0xFFFF, 0xFFFF) + stub[0x3E:],
            "program headers past the end": changed(0x38, "<H", 0xFFFF),
            "segment wraps": changed(struct.unpack_from("<Q", stub, 0x20)[0] + 8, "<Q",
                                     2**64 - 8),
            "cut short": stub[:size // 2],
        }
        out = os.path.join(self.dir, "out")
        for name, data in cases.items():
            with self.subTest(name):
                launcher = self.write("stub", "")
                with open(launcher, "wb") as f:
                    f.write(data)
                result = self.rxpack("--launcher", launcher, "-o", out, self.program)
                self.assertEqual(result.returncode, 1)
                self.assertIn(b"cannot use launcher", result.stderr)
                self.assertEqual(result.stderr.count(b"\n"), 1, result.stderr)
                self.assertFalse(os.path.exists(out))

    def test_a_packed_file_packs_again(self):
        first, second = os.path.join(self.dir, "first"), os.path.join(self.dir, "second")
        self.assertEqual(self.rxpack("-o", first, self.program).returncode, 0)
        other = self.write("other.rex", "say 'other'\n")
        result = self.rxpack("--launcher", first, "-o", second, other)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(run([second]).stdout, b"other\n")

    def test_usage_errors(self):
        for args in ([], ["-"], ["-o"], ["--bogus"], ["-x"], ["--output"], ["--with"],
                     ["--force=yes", "a.rex"],
                     [self.program, "-o", "a", "--output=b"],
                     [self.program, "-o", "-"], ["-", "-o-"],
                     ["a.rex", "--with-source", "--without-source", "-o", "x"],
                     ["--info", "x", "-o", "y"], ["--info", "x", "--list-targets"],
                     ["--source", "x", "a", "b"], ["--list-targets", "--force"]):
            with self.subTest(args=args):
                result = self.rxpack(*args)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.count(b"\n"), 1, result.stderr)
                self.assertEqual(result.stdout, b"")

    def test_help_and_version(self):
        help_ = self.rxpack("--help")
        self.assertEqual(help_.returncode, 0)
        self.assertIn(b"usage: rxpack PROGRAM [MODULE ...] [-o OUTPUT]", help_.stdout)
        version = self.rxpack("--version")
        self.assertEqual(version.returncode, 0)
        self.assertRegex(version.stdout, rb"^rxpack \d+\.\d+\.\d+ \(REXX-Regina")

    def test_info_describes_a_packed_file(self):
        out = os.path.join(self.dir, "hello")
        self.rxpack("-o", out, self.program)
        info = self.rxpack("--info", out)
        self.assertEqual(info.returncode, 0, info.stderr)
        text = info.stdout.decode()
        for line in ("tag:            4E 42 30 05", "interpreter:    REXX-Regina",
                     "checksum:       matches"):
            self.assertIn(line, text)
        self.assertRegex(text, r"block length:   (\d+)\ntag")

        with open(out, "r+b") as f:
            _, o, _ = fields(f.read())
            f.seek(o + 300)
            byte = f.read(1)
            f.seek(o + 300)
            f.write(bytes([byte[0] ^ 1]))
        damaged = self.rxpack("--info", out)
        self.assertEqual(damaged.returncode, 1)
        self.assertIn(b"checksum:       MISMATCH", damaged.stdout)

    def test_info_on_a_file_without_a_block(self):
        for path in (RXLAUNCH, self.program):
            with self.subTest(path=path):
                result = self.rxpack("--info", path)
                self.assertEqual(result.returncode, 1)
                self.assertIn(b"holds no script image", result.stderr)

    def test_info_names_what_it_cannot_read(self):
        fifo = os.path.join(self.dir, "fifo")
        os.mkfifo(fifo)
        for path, message in ((fifo, b"is a FIFO or pipe, not a regular file"),
                              (self.dir, b"is a directory"),
                              ("", b"no file given to --info"),
                              (os.path.join(self.dir, "absent"), b"No such file")):
            with self.subTest(path=path):
                result = subprocess.run([RXPACK, "--info", path], capture_output=True, timeout=10)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)


    def test_info_and_the_launcher_agree_on_another_build(self):
        # Another build's version text, with a checksum that fits it.
        out = os.path.join(self.dir, "hello")
        self.rxpack("-o", out, self.program)
        with open(out, "rb") as f:
            data = bytearray(f.read())
        h, o, l = fields(data)
        data[o + 4 + 32 + 12:o + 4 + 32 + 16] = b"9.9 "
        struct.pack_into("<I", data, h + 8, zlib.crc32(data[o + 4:o + l]))
        with open(out, "wb") as f:
            f.write(data)
        self.assertEqual(run([out]).stdout, b"Error 3:  Cannot access REXX binary image\n")
        info = self.rxpack("--info", out)
        self.assertEqual(info.returncode, 1)
        self.assertIn(b"checksum:       matches", info.stdout)
        self.assertIn(b"(ANOTHER BUILD: this rxpack's launcher refuses it)", info.stdout)
        self.assertRegex(info.stdout, rb"program +hello.rex +image +\d+  OTHER BUILD")

    def test_its_own_output_is_checked(self):
        out = os.path.join(self.dir, "hello")
        self.rxpack("--with-source", "-o", out, self.program)
        for args in (["--info", out], ["--source", out], ["--help"], ["--version"],
                     ["--list-targets"]):
            with self.subTest(args=args):
                with open("/dev/full", "w") as full:
                    result = subprocess.run([RXPACK, *args], stdout=full, stderr=subprocess.PIPE,
                                            timeout=20)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, b"rxpack: error writing standard output: "
                                                b"No space left on device\n")

    def test_an_empty_target_is_unknown(self):
        for args in (["--target", ""], ["--target="]):
            with self.subTest(args=args):
                result = self.rxpack(*args, "-o", os.path.join(self.dir, "out"), self.program)
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"unknown target ''; installed targets: ", result.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.dir, "out")))

    def test_info_shows_every_file_s_parts_and_escapes_their_names(self):
        lone, bundled = os.path.join(self.dir, "lone"), os.path.join(self.dir, "bundled")
        self.rxpack("-o", lone, self.program)
        odd = self.write("m\x1b[2J\nx.rex", "return 1\n")
        self.assertEqual(self.rxpack("-o", bundled, self.program, odd).returncode, 0)
        info = self.rxpack("--info", lone)
        self.assertEqual(info.returncode, 0, info.stderr)
        self.assertRegex(info.stdout, rb"stored:\n  what .*\n  program  hello.rex +image +\d+  "
                                      rb"matches   REXX-Regina[^\n]*\n$")
        info = self.rxpack("--info", bundled)
        self.assertEqual(info.returncode, 0, info.stderr)
        self.assertNotIn(b"\x1b", info.stdout)
        self.assertIn(b"  module   m\\x1B[2J\\x0Ax.rex", info.stdout)
        self.assertEqual(info.stdout.count(b"\n"), 15)  # eleven fields, the table: no line broken
        wide = os.path.join(self.dir, "wide")  # the columns stay in line for any name
        self.rxpack("--with-source", "-o", wide, self.program,
                    self.write("a_module_named_longer_than_its_column.rex", "return 1\n"),
                    self.write("\u00e9t\u00e9.rex", "return 2\n"))
        info = self.rxpack("--info", wide)
        self.assertEqual(info.returncode, 0, info.stderr)
        rows = info.stdout.decode().split("stored:\n")[1].splitlines()
        self.assertEqual(len(rows), 7)
        self.assertIn("  module   \u00e9t\u00e9.rex ", info.stdout.decode())
        self.assertEqual({re.search(r" (part|image|source) ", row).start() for row in rows},
                         {rows[0].index(" part ")}, info.stdout.decode())

    def test_output_is_replaced_only_when_rxpack_wrote_it(self):
        packed = os.path.join(self.dir, "packed")
        self.rxpack("-o", packed, self.program)
        stub = os.path.join(self.dir, "stub")
        shutil.copy(RXLAUNCH, stub)
        cases = [  # name, what OUTPUT holds, replaced
            ("a REXX source", b"say 'keep me'\n", False),
            ("another program", open(shutil.which("true"), "rb").read(), False),
            ("an empty file", b"", True),
            ("a packed file", open(packed, "rb").read(), True),
            ("a stub", open(RXLAUNCH, "rb").read(), True),
        ]
        out = os.path.join(self.dir, "out")
        for name, contents, replaced in cases:
            for force in ([], ["--force"]):
                with self.subTest(name, force=force):
                    with open(out, "wb") as f:
                        f.write(contents)
                    result = self.rxpack(*force, "-o", out, self.program)
                    with open(out, "rb") as f:
                        now = f.read()
                    if replaced or force:
                        self.assertEqual((result.returncode, result.stderr), (0, b""))
                        self.assertEqual(run([out]).returncode, 4)
                    else:
                        self.assertEqual(result.returncode, 1)
                        self.assertEqual(result.stderr, (
                            "rxpack: cannot write '%s': it exists and is not a file rxpack "
                            "wrote; remove it, or give --force to replace it\n" % out).encode())
                        self.assertEqual(now, contents)
        link = os.path.join(self.dir, "link")  # judged by where it leads
        os.symlink(self.program, link)
        self.assertEqual(self.rxpack("-o", link, self.program).returncode, 1)
        os.unlink(link)
        os.symlink(packed, link)
        self.assertEqual(self.rxpack("-o", link, self.program).returncode, 0)

    def test_default_output_is_the_program_s_name_here(self):
        sub = os.path.join(self.dir, "sub")
        os.mkdir(sub)
        here = os.path.join(self.dir, "here")
        os.mkdir(here)
        self.write("sub/tool.v2.rex", "exit 7\n")
        self.write("sub/plain", "exit 8\n")
        for program, made, status in (("../sub/tool.v2.rex", "tool.v2", 7),
                                      ("../sub/plain", "plain", 8),
                                      ("../hello.rex", "hello", 4)):
            with self.subTest(program):
                result = run([RXPACK, program], cwd=here)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertEqual(run([os.path.join(here, made)]).returncode, status)
        os.mkdir(os.path.join(here, "tool"))
        self.write("sub/tool.rex", "exit 9\n")
        for cwd, program, said in ((sub, "plain", b"it is the program 'plain'"),  # itself
                                   (here, "../sub/tool.rex", b"is a directory")):
            with self.subTest(program, cwd=cwd):
                result = run([RXPACK, program], cwd=cwd)
                self.assertEqual(result.returncode, 1)
                self.assertIn(said, result.stderr)
                self.assertIn(b"(the default output: name another with -o OUTPUT)\n",
                              result.stderr)
        result = run([RXPACK, "-o", "tool", "../sub/tool.rex"], cwd=here)  # named: no hint
        self.assertEqual(result.stderr, b"rxpack: cannot write 'tool': is a directory; "
                                        b"it was not replaced\n")

    def test_gnu_option_forms(self):
        dash = self.write("-dash.rex", "exit 5\n")
        out = os.path.join(self.dir, "out")
        cases = [
            ["--output=" + out, self.program],
            ["-o" + out, self.program],
            ["--target=amd64", "--launcher=" + RXLAUNCH, "-o", out, self.program],
            [self.program, "--output", out, "--with-source"],  # options after the program
            ["-o", out, "--", dash],
        ]
        for args in cases:
            with self.subTest(args=args):
                if os.path.exists(out):
                    os.unlink(out)
                result = run([RXPACK, *args], cwd=self.dir)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertEqual(run([out]).returncode, 5 if "--" in args else 4)
        twice = self.rxpack("-o", out, "-o", out + "2", self.program)
        self.assertEqual(twice.returncode, 2)
        self.assertIn(b"-o given twice", twice.stderr)

    def test_source_writes_a_stored_source_back(self):
        module = self.write("twice.rex", "return arg(1) * 2\n")
        program = self.write("main.rex", "say twice(arg(1))\n")
        out = os.path.join(self.dir, "main")
        self.rxpack("--with-source", "-o", out, program, module)
        for args, source in ((["--source", out], "main.rex"),
                             (["--source", out, "main.rex"], "main.rex"),
                             (["--source", out, "twice.rex"], "twice.rex")):
            with self.subTest(args=args):
                result = self.rxpack(*args)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                with open(os.path.join(self.dir, source), "rb") as f:
                    self.assertEqual(result.stdout, f.read())
        odd = self.write("m\x1b\\.rex", "return 3\n")  # asked for as --info shows it
        self.rxpack("--with-source", "-o", out, program, module, odd)
        for name in ("m\x1b\\.rex", "m\\x1B\\x5C.rex"):
            with self.subTest(name=name):
                result = self.rxpack("--source", out, name)
                self.assertEqual((result.returncode, result.stdout), (0, b"return 3\n"))
        plain = os.path.join(self.dir, "plain")
        self.rxpack("-o", plain, program, module)
        untabled = os.path.join(self.dir, "untabled")  # as packed before files had a table
        self.rxpack("-o", untabled, program)
        with open(untabled, "rb") as f:
            data = bytearray(f.read())
        h, o, l = fields(data)
        struct.pack_into("<III", data, h + 12, 0, 0, 0)
        with open(untabled, "wb") as f:
            f.write(data[:o + l])
        for args, said in ((["--source", plain], b"stores no source of its program "
                                                 b"(pack with --with-source to keep it)"),
                           (["--source", untabled], b"stores no source of its program "
                                                    b"(pack with --with-source to keep it)"),
                           (["--source", plain, "twice.rex"], b"stores no source of twice.rex"),
                           (["--source", out, "other.rex"], b"stores no file named other.rex"),
                           (["--source", self.program], b"holds no script image")):
            with self.subTest(args=args):
                result = self.rxpack(*args)
                self.assertEqual((result.returncode, result.stdout), (1, b""))
                self.assertIn(said, result.stderr)
                self.assertEqual(result.stderr.count(b"\n"), 1)

    def test_a_copy_without_its_stub_says_how_to_go_on(self):
        alone = os.path.join(self.dir, "bin")
        os.mkdir(alone)
        shutil.copy(RXPACK, alone)
        result = run([os.path.join(alone, "rxpack"), "-o", os.path.join(self.dir, "out"),
                      self.program])
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"cannot read launcher", result.stderr)
        self.assertIn(b"--launcher FILE", result.stderr)
        self.assertIn(b"rxpack --list-targets", result.stderr)
        self.assertEqual(result.stderr.count(b"\n"), 1)
        listed = run([os.path.join(alone, "rxpack"), "--list-targets"])  # where that leads
        self.assertEqual((listed.returncode, listed.stdout), (1, b""))
        self.assertIn(b"no stub is installed for any target", listed.stderr)
        self.assertIn(b"--launcher FILE", listed.stderr)

    def test_verbose_says_what_was_packed(self):
        module = self.write("twice.rex", "say sourceline(1)\nreturn arg(1) * 2\n")
        out = os.path.join(self.dir, "out")
        result = self.rxpack("-v", "-o", out, self.program, module)
        self.assertEqual(result.returncode, 0)
        lines = result.stderr.decode().splitlines()
        size = os.path.getsize(out)
        self.assertEqual(lines[0], "rxpack: storing the source of '%s', which calls SOURCELINE"
                         % module)
        self.assertRegex(lines[1], r"^rxpack: packed program '%s' for amd64 into '%s' \(%d bytes\): "
                         r"26 bytes of source, a \d+-byte image; stored: image only$"
                         % (self.program, out, size))
        self.assertRegex(lines[2], r"^rxpack: packed module '%s' \(TWICE\) for amd64 into '%s': "
                         r"36 bytes of source, a \d+-byte image; stored: image and source$"
                         % (module, out))
        self.assertEqual(len(lines), 3)


if __name__ == "__main__":
    unittest.main()
