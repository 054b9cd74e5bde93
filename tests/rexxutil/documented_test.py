"""The functions where the built-in library does what RexxUtil is
documented to do rather than what regutil does on Linux, each tested on
its own terms in a packed program: an INI file written and read back, a
semaphore posted then waited on, a mutex requested and released, the
macro space, the terminal functions with no terminal."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "launcher"))
from packing import interpreter, pack  # noqa: E402

LOAD = "call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'\ncall SysLoadFuncs\n"


class PackedProgram(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name

    def tearDown(self):
        self.doCleanups()  # before the directory goes
        self._dir.cleanup()

    def run_rexx(self, body, stdin=b"", timeout=20):
        """Packs and runs LOAD + |body| in the scratch directory; its
        standard output as lines, after checking it ran cleanly."""
        exe = pack(LOAD + body, self.dir)
        proc = subprocess.run([exe], cwd=self.dir, input=stdin, capture_output=True,
                              timeout=timeout)
        self.assertEqual(proc.stderr, b"")
        self.assertEqual(proc.returncode, 0)
        return proc.stdout.decode("latin-1").splitlines()

    def file(self, name):
        with open(os.path.join(self.dir, name), encoding="latin-1") as f:
            return f.read()


class IniTest(PackedProgram):
    def test_written_then_read_back_in_one_run(self):
        out = self.run_rexx(
            "f = 'app.ini'\n"
            "say '['SysIni(f, 'Window', 'width', '80')']' '['SysIni(f, 'Window', 'height', '25')']'\n"
            "say SysIni(f, 'window', 'WIDTH') SysIni(f, 'Window', 'height')\n"
            "say '['SysIni(f, 'Window', 'width', '132')']' SysIni(f, 'Window', 'width')\n"
            "say '['SysIni(f, 'Colours', 'pair', 'a=b')']' SysIni(f, 'Colours', 'pair')\n"
            "say '['SysIni(f, 'Colours', 'empty', '')']' '['SysIni(f, 'Colours', 'empty')']'\n"
            "call SysIni f, 'ALL:', 'apps'; say apps.0 apps.1 apps.2\n"
            "call SysIni f, 'Window', 'ALL:', 'keys'; say keys.0 keys.1 keys.2\n"
            "say '['SysIni(f, 'Window', 'height', 'DELETE:')']' SysIni(f, 'Window', 'height')\n"
            "say '['SysIni(f, 'Colours', 'DELETE:')']' SysIni(f, 'Colours', 'pair')\n"
            "say '['SysIni(, 'Default', 'key', 'value')']' SysIni(, 'Default', 'key')\n")
        self.assertEqual(out, ["[] []", "80 25", "[] 132", "[] a=b", "[] []",
                               "2 WINDOW COLOURS", "2 WIDTH HEIGHT", "[] ERROR:",
                               "[] ERROR:", "[] value"])
        self.assertEqual(self.file("app.ini"), "[WINDOW]\nWIDTH=132\n")
        self.assertEqual(self.file("win.ini"), "[DEFAULT]\nKEY=value\n")

    def test_a_fifth_argument_as_the_release_s_regutil_takes_it(self):
        # regutil 3.9 writes new names as given when it starts with S; 3.6
        # takes no fifth argument.
        out = self.run_rexx(
            "signal on syntax\n"
            "say '['SysIni('a.ini', 'Window', 'Width', '80', 'S')']'\n"
            "say '['SysIni('a.ini', 'window', 'Height', '25', 'sensitive')']'\n"
            "say '['SysIni('a.ini', 'Window', 'Depth', '8', 'x')']' SysIni('a.ini', 'WINDOW', 'width')\n"
            "exit\n"
            "syntax: say 'Error' rc\n")
        if interpreter() == "3.6":
            self.assertEqual(out, ["Error 40"])
        else:
            self.assertEqual(out, ["[]", "[]", "[] 80"])
            self.assertEqual(self.file("a.ini"), "[Window]\nWidth=80\nHeight=25\nDEPTH=8\n")

    def test_all_of_what_is_not_there_is_an_error_with_an_empty_stem(self):
        # A loop over the stem, as written for regutil, runs no times.
        out = self.run_rexx(
            "keys.0 = 'x'; apps.0 = 'x'\n"
            "say '['SysIni('none.ini', 'ALL:', 'apps')']' apps.0\n"
            "call SysIni 'one.ini', 'Here', 'k', 'v'\n"
            "say '['SysIni('one.ini', 'Gone', 'ALL:', 'keys')']' keys.0\n"
            "do i = 1 to keys.0; say keys.i; end\n")
        self.assertEqual(out, ["[ERROR:] 0", "[ERROR:] 0"])

    def test_a_change_keeps_the_rest_of_the_file(self):
        with open(os.path.join(self.dir, "keep.ini"), "w") as f:
            f.write("; comment\n[One]\nA = 1\n\n[Two]\nb=2\n")
        os.chmod(os.path.join(self.dir, "keep.ini"), 0o640)
        out = self.run_rexx("say '['SysIni('keep.ini', 'two', 'B', '3')']'\n"
                            "say '['SysIni('keep.ini', 'One', 'c', '4')']'\n")
        self.assertEqual(out, ["[]", "[]"])
        self.assertEqual(self.file("keep.ini"), "; comment\n[One]\nA = 1\nC=4\n\n[Two]\nb=3\n")
        self.assertEqual(os.stat(os.path.join(self.dir, "keep.ini")).st_mode & 0o777, 0o640)
        self.assertEqual(sorted(os.listdir(self.dir)), ["keep.ini", "prog", "prog.rex"])

    def test_blanks_around_names_given_do_not_count(self):
        # As with the names in the file: written twice, the key is one line.
        out = self.run_rexx(
            "f = 'app.ini'\n"
            "say '['SysIni(f, ' Window ', ' width ', '80')']'\n"
            "say '['SysIni(f, 'Window ', 'width ', '132')']'\n"
            "say SysIni(f, ' window', ' WIDTH') SysIni(f, 'Window', 'width')\n"
            "call SysIni f, ' Window ', 'ALL:', 'keys'; say keys.0 keys.1\n"
            "say '['SysIni(f, ' Window', ' width ', 'DELETE:')']' SysIni(f, 'Window', 'width')\n")
        self.assertEqual(out, ["[]", "[]", "132 132", "1 WIDTH", "[] ERROR:"])
        self.assertEqual(self.file("app.ini"), "[WINDOW]\n")

    def test_what_cannot_be_written_answers_error(self):
        os.mkdir(os.path.join(self.dir, "locked"), 0o500)
        out = self.run_rexx(
            "say SysIni('locked/a.ini', 'S', 'k', 'v')\n"
            "say SysIni('a.ini', 'S', 'k', 'two' || '0a'x || 'lines')\n"
            "say SysIni('a.ini', 'S', 'k=x', 'v') SysIni('a.ini', 'S]', 'k', 'v')\n"
            "say SysIni('a.ini', 'S', ';k', 'v') SysIni('a.ini', 'S', '[k', ']')\n"
            "say SysIni('a.ini', 'S', 'k', 'v') SysIni('a.ini', 'S', 'k')\n")
        expected = "" if os.geteuid() == 0 else "ERROR:"  # root writes anywhere
        self.assertEqual(out, [expected, "ERROR:", "ERROR: ERROR:", "ERROR: ERROR:", " v"])
        self.assertEqual(self.file("a.ini"), "[S]\nK=v\n")

    def test_the_name_stays_what_it_is(self):
        # A link stays a link and its target is the file written, made when
        # missing; a file keeps its mode; a file with a second hard link
        # gets its own copy, the other name keeping the old text.
        d = self.dir
        os.mkdir(os.path.join(d, "real"))
        os.symlink("real/linked.ini", os.path.join(d, "link.ini"))
        with open(os.path.join(d, "shared.ini"), "w") as f:
            f.write("[S]\nK=old\n")
        os.link(os.path.join(d, "shared.ini"), os.path.join(d, "other.ini"))
        os.chmod(os.path.join(d, "shared.ini"), 0o604)
        owner = (65534, 65534) if os.geteuid() == 0 else (os.getuid(), os.getgid())
        os.chown(os.path.join(d, "shared.ini"), *owner)
        out = self.run_rexx("say '['SysIni('link.ini', 'S', 'k', 'one')']'\n"
                            "say '['SysIni('link.ini', 'S', 'k', 'two')']' SysIni('link.ini', 'S', 'k')\n"
                            "say '['SysIni('shared.ini', 'S', 'k', 'new')']'\n")
        self.assertEqual(out, ["[]", "[] two", "[]"])
        self.assertTrue(os.path.islink(os.path.join(d, "link.ini")))
        self.assertEqual(self.file("real/linked.ini"), "[S]\nK=two\n")
        self.assertEqual(self.file("shared.ini"), "[S]\nK=new\n")
        self.assertEqual(self.file("other.ini"), "[S]\nK=old\n")
        status = os.stat(os.path.join(d, "shared.ini"))
        self.assertEqual((status.st_mode & 0o777, status.st_uid, status.st_gid), (0o604,) + owner)
        self.assertEqual(sorted(os.listdir(d)), ["link.ini", "other.ini", "prog", "prog.rex",
                                                 "real", "shared.ini"])
        self.assertEqual(os.listdir(os.path.join(d, "real")), ["linked.ini"])

    def test_a_read_only_file_is_refused(self):
        # Run as another user when root, for whom nothing is read-only.
        d = self.dir
        os.chmod(d, 0o777)
        for name, mode in (("ro.ini", 0o444), ("rw.ini", 0o666)):
            with open(os.path.join(d, name), "w") as f:
                f.write("[S]\nK=1\n")
            os.chmod(os.path.join(d, name), mode)
        exe = pack(LOAD + "say SysIni('ro.ini', 'S', 'K', '2') SysIni('ro.ini', 'S', 'K')\n"
                   "say SysIni('ro.ini', 'S', 'DELETE:') SysIni('ro.ini', 'S', 'K')\n"
                   "say '['SysIni('rw.ini', 'S', 'K', '3')']'\n", d)
        argv = [exe]
        if os.geteuid() == 0:
            argv = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", exe]
        proc = subprocess.run(argv, cwd=d, capture_output=True, timeout=20)
        self.assertEqual((proc.stdout, proc.stderr), (b"ERROR: 1\nERROR: 1\n[]\n", b""))
        self.assertEqual(self.file("ro.ini"), "[S]\nK=1\n")
        self.assertEqual(self.file("rw.ini"), "[S]\nK=3\n")

    def test_a_file_changed_in_place_by_another_program_is_read_again(self):
        # The same size and, for the file written long ago, a time that
        # moves: either way the change is seen.
        for name, age in (("old.ini", 3600), ("new.ini", 0)):
            path = os.path.join(self.dir, name)
            with open(path, "w") as f:
                f.write("[S]\nK=1\n")
            os.utime(path, (time.time() - age,) * 2)
        out = self.run_rexx(
            "do w = 1 to 2; f = word('old.ini new.ini', w)\n"
            "  a = SysIni(f, 'S', 'K'); 'printf \"[S]\\nK=2\\n\" >' f\n"
            "  say a SysIni(f, 'S', 'K')\n"
            "end\n")
        self.assertEqual(out, ["1 2", "1 2"])

    def test_a_working_copy_left_by_a_kill_is_taken_over(self):
        # As a writer killed between writing its copy and renaming it leaves it.
        with open(os.path.join(self.dir, "k.ini.sysini-new"), "w") as f:
            f.write("[HALF]\n")
        with open(os.path.join(self.dir, "k.ini"), "w") as f:
            f.write("[S]\nA=1\n")
        out = self.run_rexx("say '['SysIni('k.ini', 'S', 'b', '2')']'\n")
        self.assertEqual(out, ["[]"])
        self.assertEqual(self.file("k.ini"), "[S]\nA=1\nB=2\n")
        self.assertEqual(sorted(os.listdir(self.dir)), ["k.ini", "prog", "prog.rex"])


@unittest.skipUnless(os.geteuid() == 0, "needs root, to run as another user")
class NotAllowedTest(PackedProgram):
    def test_refused_as_another_user_answers_as_regutil(self):
        # EPERM: removing another user's file from a sticky directory, and
        # setting the time of a file one does not own. EACCES stays 1.
        d = self.dir
        os.chmod(d, 0o1777)
        os.mkdir(os.path.join(d, "closed"), 0o755)
        for name in ("theirs", "closed/f"):
            open(os.path.join(d, name), "w").close()
        body = ("say SysFileDelete('theirs') SysSetFileDateTime('theirs', '2020-01-01'),\n"
                "  SysSetFileDateTime('theirs') SysFileDelete('closed/f') SysMkDir('closed/d')\n")
        exe = pack(LOAD + body, d)
        with open(os.path.join(d, "under_regina.rex"), "w") as f:
            f.write(LOAD + body)
        nobody = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
        packed = subprocess.run(nobody + [exe], cwd=d, capture_output=True, timeout=20)
        regina = subprocess.run(nobody + ["regina", "./under_regina.rex"], cwd=d,
                                capture_output=True, timeout=20)
        self.assertEqual(packed.stdout, b"5 5 5 1 1\n")
        self.assertEqual((packed.stdout, packed.stderr), (regina.stdout, regina.stderr))


class FileTreeTest(PackedProgram):
    def test_a_tree_deeper_than_a_path_can_name_is_listed_whole(self):
        # 20,000 levels: paths of 40,000 bytes and more, more directories
        # than a process may hold open, and deeper than a walk that recurses
        # on the stack can go (regutil and a recursive walk crash).
        levels = 20000
        self.addCleanup(subprocess.run, ["rm", "-rf", os.path.join(self.dir, "d")])  # no recursion
        fd = os.open(self.dir, os.O_RDONLY)
        try:
            for _ in range(levels):
                os.mkdir("d", dir_fd=fd)
                sub = os.open("d", os.O_RDONLY, dir_fd=fd)
                os.close(fd)
                fd = sub
            os.close(os.open("bottom", os.O_WRONLY | os.O_CREAT, dir_fd=fd))
        finally:
            os.close(fd)
        out = self.run_rexx("say SysFileTree('d/', 'all', 'BSO') all.0\n"
                            "say length(all.%d) right(all.%d, 9)\n" % (levels, levels) +
                            "say SysFileTree('bott*', 'some', 'FS') some.0 right(some.1, 9)\n",
                            timeout=60)
        depth = len(os.path.realpath(self.dir)) + 2 * levels + len("/bottom")
        self.assertEqual(out, ["0 %d" % levels, "%d /d/bottom" % depth, "0 1 /d/bottom"])


class SemaphoreTest(PackedProgram):
    def test_event_posted_then_waited_on(self):
        out = self.run_rexx(
            "e = SysCreateEventSem()\n"
            "say SysWaitEventSem(e, 0) SysPostEventSem(e) SysWaitEventSem(e, 0),\n"
            "  SysWaitEventSem(e, 0)\n"
            "m = SysCreateEventSem(, 1)\n"
            "say SysPostEventSem(m) SysWaitEventSem(m, 0) SysWaitEventSem(m),\n"
            "  SysResetEventSem(m) SysWaitEventSem(m, 0) SysCloseEventSem(m) SysCloseEventSem(m)\n")
        self.assertEqual(out, ["121 0 0 121", "0 0 0 0 121 0 6"])

    def test_mutex_requested_and_released(self):
        out = self.run_rexx(
            "m = SysCreateMutexSem('lock')\n"
            "say SysRequestMutexSem(m) SysRequestMutexSem(SysOpenMutexSem('lock'), 0)\n"
            "say SysCloseMutexSem(m) SysReleaseMutexSem(m) SysReleaseMutexSem(m),\n"
            "  SysReleaseMutexSem(m) SysCloseMutexSem(m) SysCloseMutexSem(m) SysCloseMutexSem(m)\n")
        self.assertEqual(out, ["0 0", "301 0 0 288 0 0 6"])

    def test_a_wait_nothing_can_end_does_not_hang(self):
        started = time.monotonic()
        out = self.run_rexx("e = SysCreateEventSem()\n"
                            "say SysWaitEventSem(e) SysWaitEventSem(e, 300)\n")
        self.assertEqual(out, ["121 121"])
        self.assertGreater(time.monotonic() - started, 0.3)  # the timeout is slept out


class SharedSemaphoreTest(PackedProgram):
    """A named semaphore is the same one in every process that opens it."""

    PROGRAM = LOAD + """parse arg role name
m = SysCreateMutexSem(name)
e = SysCreateEventSem(name)
if role = 'holder' then do
  say 'request' SysRequestMutexSem(m)
  call lineout 'held', 'yes'; call lineout 'held'
  say 'posted' SysWaitEventSem(e)
  call SysSleep 0.2
  say 'release' SysReleaseMutexSem(m)
end
else do
  say 'busy' SysRequestMutexSem(m, 50)
  say 'post' SysPostEventSem(e)
  say 'request' SysRequestMutexSem(m, 10000) SysReleaseMutexSem(m)
end
say 'close' SysCloseMutexSem(m) SysCloseEventSem(e)
"""

    @staticmethod
    def remove_names(name):
        for entry in os.listdir("/dev/shm"):
            if entry.startswith("tempus-rexxutil-") and entry.endswith(name.upper().encode().hex()):
                os.unlink(os.path.join("/dev/shm", entry))

    def test_a_mutex_and_an_event_between_two_programs(self):
        name = "tempus-test-%d" % os.getpid()
        exe = pack(self.PROGRAM, self.dir)
        holder = subprocess.Popen([exe, "holder", name], cwd=self.dir, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE)
        try:
            deadline = time.monotonic() + 10
            while not os.path.exists(os.path.join(self.dir, "held")):
                self.assertLess(time.monotonic(), deadline, "the holder never took the mutex")
                time.sleep(0.02)
            other = subprocess.run([exe, "other", name], cwd=self.dir, capture_output=True,
                                   timeout=20)
            out, err = holder.communicate(timeout=20)
        finally:
            holder.kill()
            holder.wait()
        self.assertEqual((out, err), (b"request 0\nposted 0\nrelease 0\nclose 0 0\n", b""))
        self.assertEqual((other.stdout, other.stderr),
                         (b"busy 121\npost 0\nrequest 0 0\nclose 0 0\n", b""))
        if os.path.isdir("/dev/shm"):  # the last to close removed the names
            hex_name = name.upper().encode().hex()
            self.assertEqual([n for n in os.listdir("/dev/shm") if n.endswith(hex_name)], [])

    def test_a_mutex_whose_owner_ended_passes_on(self):
        name = "tempus-test-dead-%d" % os.getpid()
        exe = pack(LOAD + "parse arg name\nm = SysCreateMutexSem(name)\n"
                   "say SysRequestMutexSem(m)\n"
                   "'kill -9' SysQueryProcess('PID')\n", self.dir)
        killed = subprocess.run([exe, name], cwd=self.dir, capture_output=True, timeout=20)
        self.assertEqual(killed.returncode, -9)
        self.addCleanup(self.remove_names, name)  # the killed one never let go of it
        out = self.run_rexx("m = SysCreateMutexSem('%s')\n"
                            "say SysRequestMutexSem(m, 1000) SysReleaseMutexSem(m)"
                            " SysCloseMutexSem(m)\n" % name)
        self.assertEqual(out, ["105 0 0"])


class MacroSpaceTest(PackedProgram):
    def test_macros_run_and_are_saved_and_loaded(self):
        with open(os.path.join(self.dir, "double.rex"), "w") as f:
            f.write("parse arg n\nreturn n * 2\n")
        with open(os.path.join(self.dir, "greet.rex"), "w") as f:
            f.write("say 'hello' arg(1)\n")
        out = self.run_rexx(
            "say SysAddRexxMacro('Double', 'double.rex') SysAddRexxMacro('greet', 'greet.rex', 'a')\n"
            "say SysQueryRexxMacro('DOUBLE') SysQueryRexxMacro('greet') '['SysQueryRexxMacro('x')']'\n"
            "say double(21); call greet 'there'\n"
            "say SysReorderRexxMacro('greet', 'B') SysQueryRexxMacro('greet'),\n"
            "  SysReorderRexxMacro('nosuch', 'A')\n"
            "say SysSaveRexxMacroSpace('macros.bin') SysClearRexxMacroSpace(),\n"
            "  '['SysQueryRexxMacro('double')']'\n"
            "say SysLoadRexxMacroSpace('macros.bin') SysQueryRexxMacro('double') double(4)\n"
            "say SysLoadRexxMacroSpace('macros.bin')\n"
            "say SysDropRexxMacro('double') SysDropRexxMacro('double') SysLoadRexxMacroSpace('greet.rex')\n"
            # A command of that name is not looked for through the shell.
            "address cmd; signal on syntax; say double(1)\n"
            "syntax: say 'gone' rc\n")
        self.assertEqual(out, ["0 0", "B A []", "42", "hello there", "0 B 2", "0 0 []",
                               "0 B 8", "4", "0 2 6", "gone 43"])

    def test_a_name_with_blanks_is_saved_and_loaded_and_a_directory_is_no_file(self):
        with open(os.path.join(self.dir, "m.rex"), "w") as f:
            f.write("return 'macro'\n")
        out = self.run_rexx(
            "say SysAddRexxMacro('two words', 'm.rex') SysAddRexxMacro('x', 'm.rex', 'A')\n"
            "say SysSaveRexxMacroSpace('saved') SysClearRexxMacroSpace(),\n"
            "  SysLoadRexxMacroSpace('saved') SysQueryRexxMacro('two words') SysQueryRexxMacro('x')\n"
            "say SysAddRexxMacro('d', '.') '['SysQueryRexxMacro('d')']' SysLoadRexxMacroSpace('.')\n"
            "signal on syntax; call SysAddRexxMacro 'line' || '0a'x || 'break', 'm.rex'\n"
            "syntax: say 'Error' rc\n")
        self.assertEqual(out, ["0 0", "0 0 0 B A", "7 [] 5", "Error 40"])

    def test_a_macro_leaves_a_function_of_its_name_alone(self):
        # SysUtilVersion is registered already: the function answers, and
        # dropping the macro, or clearing the space, keeps the function.
        with open(os.path.join(self.dir, "m.rex"), "w") as f:
            f.write("return 'macro'\n")
        out = self.run_rexx(
            "say SysAddRexxMacro('SysUtilVersion', 'm.rex') SysUtilVersion()\n"
            "say SysDropRexxMacro('SysUtilVersion') RxFuncQuery('SysUtilVersion') SysUtilVersion()\n"
            "say SysAddRexxMacro('SysFileSystemType', 'm.rex') SysClearRexxMacroSpace(),\n"
            "  RxFuncQuery('SysFileSystemType') SysFileSystemType()\n")
        version = ".".join(interpreter().split(".")[:2])  # regutil's: "3.6", "3.9"
        self.assertEqual(out, ["0 " + version, "0 0 " + version, "0 0 0 UFS"])


class NoTerminalTest(PackedProgram):
    def test_nothing_written_into_a_pipe_and_no_wait(self):
        exe = pack(LOAD + "call SysCls; call SysCurPos 5, 5; call SysCurState 'OFF'\n"
                   "say SysCurPos() '|' SysTextScreenSize()\n"
                   "say c2x(SysGetKey('NOECHO')) c2x(SysGetKey()) linein() c2x(SysGetKey())\n"
                   "say linein() '['SysGetKey()']' '['SysGetKey()']'\n", self.dir)
        # The keys and the lines come from one stream: neither skips what
        # the other read ahead.
        proc = subprocess.run([exe], input=b"abc\ndef\ng", capture_output=True, timeout=20)
        self.assertEqual(proc.stdout, b"0 0 | 0 0\n61 62 c 64\nef [g] []\n")
        self.assertEqual(proc.stderr, b"")


class SystemTest(PackedProgram):
    def test_answers_beyond_regutils(self):
        out = self.run_rexx(
            "call t 'SysSleep(-1)'; call t \"SysSleep('x')\"; call t \"SysGetErrortext('x')\"\n"
            "call t 'SysSetPriority(2, 99999999999999999999)'\n"
            "call SysToUnicode 'C3A9'x, , , 's'; say c2x(s.!text)\n"
            "say SysToUnicode('abc', 'UTF8', , 's') SysFromUnicode('E900'x, 'UTF8', , , 's')\n"
            "exit\n"
            "t: signal on syntax name no; interpret 'r =' arg(1); say r; return\n"
            "no: say 'Error' rc; return\n")
        self.assertEqual(out, ["Error 40"] * 4 + ["E900", "0 0"])


if __name__ == "__main__":
    unittest.main()
