"""Tests of what rxpack's tokenizing step takes and refuses, compared with how
regina runs the same file, and of how rxpack stops on a signal."""
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from packing import RXLAUNCH, RXPACK, run

REGINA = shutil.which("regina")
STOP_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)

# Programs without a clause: each runs nothing under regina and exits 0.
NO_CLAUSES = [
    b"", b"   ", b"\t\r\n\v\f\n", b"/* a comment */", b"/* a /* nested */ one */\n",
    b";", b";;\n ; \n", b",", b"#!/usr/bin/regina", b"#!/usr/bin/env regina\n\n/* c */\n",
    b"-- a line comment\n", b"\x1a", b"/* c */\n\x1a", b"/* \0 */", b"#!/usr/bin/regina \0\n",
]

# Programs with a NUL byte: regina's verdict (the line of its Error 13, or
# None where it runs the file), and what it prints and returns when it runs.
WITH_NUL = [
    ("NUL alone", b"\0", 1, None),
    ("NUL starts a line", b'say "line 1"\n\0say "line 3"\nexit 5\n', 2, None),
    ("NUL after EXIT", b"say 1\nexit 3\n\0", 3, None),
    ("NUL ends a clause", b"say 1\0\n", 1, None),
    ("NUL in a line comment", b"say 1 -- \0\n", 1, None),
    ("NUL in a comment", b"/* \0 */ say 2\nexit 4\n", None, (b"2\n", 4)),
    ("NULs in a last comment", b"say 1; exit 2\n/*\0\0*/\n", None, (b"1\n", 2)),
    ("NUL in the #! line", b"#!/usr/bin/regina \0\nsay 1\n", None, (b"1\n", 0)),
    ("NUL and control characters", b"/* \x01\x02 */ say 3 /* \0 */\n", None, (b"3\n", 0)),
]


def regina(path, *args):
    return run([REGINA, path, *args], cwd=os.path.dirname(path))


@unittest.skipUnless(REGINA, "needs regina")
class AsReginaTakesItTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name

    def tearDown(self):
        self._dir.cleanup()

    def program(self, source):
        path = os.path.join(self.dir, "prog.rex")
        with open(path, "wb") as f:
            f.write(source)
        return path

    def pack(self, path):
        out = os.path.join(self.dir, "prog")
        if os.path.exists(out):
            os.unlink(out)
        return out, run([RXPACK, "--launcher", RXLAUNCH, "-o", out, path])

    def test_program_without_clauses_packs_into_one_that_does_nothing(self):
        for source in NO_CLAUSES:
            with self.subTest(source=source):
                path = self.program(source)
                ran = regina(path, "an argument")
                self.assertEqual((ran.stdout, ran.stderr, ran.returncode), (b"", b"", 0))
                out, packed = self.pack(path)
                self.assertEqual((packed.returncode, packed.stderr), (0, b""))
                ran = run([out, "an argument"])
                self.assertEqual((ran.stdout, ran.stderr, ran.returncode), (b"", b"", 0))

    def test_nul_byte_gets_reginas_verdict(self):
        for name, source, error_line, runs in WITH_NUL:
            with self.subTest(name):
                path = self.program(source)
                ran = regina(path)
                out, packed = self.pack(path)
                if error_line:
                    where = f'Error 13 running "{path}", line {error_line}: '.encode()
                    self.assertTrue(ran.stderr.startswith(where), ran.stderr)
                    self.assertIn(b"(\'0\'X)", ran.stderr)
                    self.assertEqual(packed.returncode, 1)
                    self.assertTrue(packed.stderr.startswith(ran.stderr), packed.stderr)
                    self.assertIn(b"not packed", packed.stderr)
                    self.assertFalse(os.path.exists(out))
                else:
                    self.assertEqual((ran.stdout, ran.returncode), runs, ran.stderr)
                    self.assertEqual((packed.returncode, packed.stderr), (0, b""))
                    ran = run([out])
                    self.assertEqual((ran.stdout, ran.returncode), runs, ran.stderr)

    def test_an_executable_is_not_a_program(self):
        out = os.path.join(self.dir, "out")
        result = run([RXPACK, RXLAUNCH, "-o", out])
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"is an executable (ELF) file, not a REXX program", result.stderr)
        self.assertFalse(os.path.exists(out))

    def test_nul_in_a_string_is_kept(self):
        # The packed program holds the whole literal; regina's own run of the
        # file ends the literal's value at the NUL.
        path = self.program(b"x = 'ab\0cd'\nsay length(x) c2x(x)\n")
        out, packed = self.pack(path)
        self.assertEqual(packed.returncode, 0, packed.stderr)
        self.assertEqual(run([out]).stdout, b"5 6162006364\n")

    def test_syntax_error_message_is_reginas(self):
        path = self.program(b"say 1\n/* \0 */ say 'unclosed\n")
        ran = regina(path)
        self.assertIn(b"Error 6 running", ran.stderr)
        out, packed = self.pack(path)
        self.assertEqual(packed.returncode, 1)
        self.assertTrue(packed.stderr.startswith(ran.stderr), packed.stderr)


def default_signals():
    for s in STOP_SIGNALS:
        signal.signal(s, signal.SIG_DFL)


def children_of(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


def gone(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


class SignalTest(unittest.TestCase):
    """rxpack stopped while tokenizing: ended by the signal itself, no
    temporary file, the old output untouched, no tokenizer left running.
    (What the signal does while the file is written: signals_test.cc.)"""

    @classmethod
    def setUpClass(cls):
        cls._dir = tempfile.TemporaryDirectory()
        # Large enough to take a while to tokenize and to write.
        cls.program = os.path.join(cls._dir.name, "big.rex")
        with open(cls.program, "w") as f:
            f.write("say 'a line of a large program' 1 + 2\n" * 150000)

    @classmethod
    def tearDownClass(cls):
        cls._dir.cleanup()

    def setUp(self):
        self.dir = tempfile.mkdtemp(dir=self._dir.name)
        self.out = os.path.join(self.dir, "out")
        with open(self.out, "w") as f:
            f.write("old output")

    def start(self, preexec_fn=default_signals):
        return subprocess.Popen([RXPACK, "--launcher", RXLAUNCH, "--force", "-o", self.out,
                                 self.program],
                                stdin=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                preexec_fn=preexec_fn)

    def wait_for(self, condition, proc):
        deadline = time.monotonic() + 60
        while not condition():
            self.assertIsNone(proc.poll(), "rxpack ended before the signal")
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.0005)

    def assert_stopped(self, proc, signum, tokenizers=()):
        _, err = proc.communicate(timeout=30)
        self.assertEqual(proc.returncode, -signum, err)
        self.assertEqual(os.listdir(self.dir), ["out"])
        with open(self.out) as f:
            self.assertEqual(f.read(), "old output")
        deadline = time.monotonic() + 10
        while not all(gone(pid) for pid in tokenizers):
            self.assertLess(time.monotonic(), deadline, "a tokenizer is still running")
            time.sleep(0.01)

    def test_while_tokenizing(self):
        for signum in STOP_SIGNALS:
            with self.subTest(signal=signum.name):
                proc = self.start()
                self.wait_for(lambda: len(children_of(proc.pid)) == 2, proc)
                tokenizers = children_of(proc.pid)
                proc.send_signal(signum)
                self.assert_stopped(proc, signum, tokenizers)

    @unittest.skipUnless(shutil.which("bash"), "needs bash")
    def test_ctrl_c_stops_a_shell_loop(self):
        # As at a terminal: SIGINT goes to the whole process group. The shell
        # goes on with its loop unless rxpack was ended by the signal.
        loop = ('for f in first second; do "$0" --launcher "$1" -o "$2/$f" "$3"; done; '
                'echo finished')
        shell = subprocess.Popen(["bash", "-c", loop, RXPACK, RXLAUNCH, self.dir, self.program],
                                 stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, preexec_fn=default_signals,
                                 start_new_session=True)
        def tokenizing():  # the first rxpack, once both its tokenizers run
            return [p for p in children_of(shell.pid) if len(children_of(p)) == 2]
        self.wait_for(tokenizing, shell)
        os.killpg(shell.pid, signal.SIGINT)
        out, err = shell.communicate(timeout=30)
        self.assertEqual((shell.returncode, out), (-signal.SIGINT, b""), err)
        self.assertEqual(os.listdir(self.dir), ["out"])  # no "first", no "second"

    def test_an_ignored_signal_stays_ignored(self):
        # As under nohup: SIGHUP ignored from the start does not stop it.
        def ignore_hup():
            default_signals()
            signal.signal(signal.SIGHUP, signal.SIG_IGN)
        proc = self.start(ignore_hup)
        self.wait_for(lambda: len(children_of(proc.pid)) == 2, proc)
        proc.send_signal(signal.SIGHUP)
        _, err = proc.communicate(timeout=120)
        self.assertEqual((proc.returncode, err), (0, b""))
        self.assertEqual(os.listdir(self.dir), ["out"])
        self.assertGreater(os.path.getsize(self.out), 1000000)


if __name__ == "__main__":
    unittest.main()
