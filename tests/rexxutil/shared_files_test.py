"""INI files and saved macro spaces where other users or the system get in
the way: a shared sticky directory (tested as two users: root sets the
scene, `nobody` runs the program), a writer that waits for a lock and is
interrupted, a write that fails part way. Each packed program also runs
under `regina` with regutil where regutil is the reference."""
import fcntl
import os
import resource
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "launcher"))
from packing import pack  # noqa: E402

LOAD = "call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'\ncall SysLoadFuncs\n"
REGUTIL = "call RxFuncAdd 'SysLoadFuncs', 'regutil', 'SysLoadFuncs'\ncall SysLoadFuncs\n"
NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]


def small_files(limit):
    """For preexec_fn: files may grow to |limit| bytes, a write past it
    fails with EFBIG instead of a signal."""
    def limit_files():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return limit_files


class Scratch(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name
        self.addCleanup(self._dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, text, mode=0o644):
        with open(self.path(name), "w") as f:
            f.write(text)
        os.chmod(self.path(name), mode)

    def read(self, name):
        with open(self.path(name)) as f:
            return f.read()

    def run_packed(self, body, user=(), **kwargs):
        """Packs LOAD + |body| (into a directory of its own, beside the
        scratch one) and runs it in the scratch directory; its output."""
        where = tempfile.mkdtemp()
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", where]))
        os.chmod(where, 0o755)
        exe = pack(LOAD + body, where)
        proc = subprocess.run(list(user) + [exe], cwd=self.dir, capture_output=True, timeout=30,
                              **kwargs)
        return proc.stdout.decode(), proc.stderr.decode()

    def run_regina(self, body, user=()):
        where = tempfile.mkdtemp()
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", where]))
        os.chmod(where, 0o755)
        program = os.path.join(where, "p.rex")
        with open(program, "w") as f:
            f.write(REGUTIL + body)
        os.chmod(program, 0o644)
        proc = subprocess.run(list(user) + ["regina", program], cwd=self.dir, capture_output=True,
                              timeout=30)
        return proc.stdout.decode(), proc.stderr.decode()


@unittest.skipUnless(os.geteuid() == 0, "needs root, to run as two users")
class StickyDirectoryTest(Scratch):
    def setUp(self):
        super().setUp()
        os.chmod(self.dir, 0o1777)  # as /tmp

    def test_another_users_open_file_is_changed_in_place_as_regutil_changes_it(self):
        # root's file of mode 0666: nobody may write it but not replace it.
        body = ("say '['SysIni('theirs.ini', 'S', 'k', 'new')']' SysIni('theirs.ini', 'S', 'k')\n"
                "say '['SysIni('theirs.ini', 'S', 'DELETE:')']' SysIni('theirs.ini', 'S', 'k')\n")
        self.write("theirs.ini", "; root's\n[S]\nK=old value here\n", 0o666)
        out = self.run_packed(body, NOBODY)
        self.assertEqual(out, ("[] new\n[] ERROR:\n", ""))
        self.assertEqual(self.read("theirs.ini"), "; root's\n")
        status = os.stat(self.path("theirs.ini"))
        self.assertEqual((status.st_uid, status.st_mode & 0o7777), (0, 0o666))
        self.assertEqual(sorted(os.listdir(self.dir)), ["theirs.ini"])
        # regutil keeps its changes until the program ends: only the
        # file's end state is compared.
        self.write("theirs.ini", "[S]\nK=old value here\n", 0o666)
        self.run_regina("call SysIni 'theirs.ini', 'S', 'k', 'new'\n", NOBODY)
        regutil = self.read("theirs.ini")
        self.write("theirs.ini", "[S]\nK=old value here\n", 0o666)
        self.run_packed("call SysIni 'theirs.ini', 'S', 'k', 'new'\n", NOBODY)
        self.assertEqual(self.read("theirs.ini").lower(), regutil.lower())

    def test_a_name_planted_beside_the_file_blocks_no_writer(self):
        # Names a writer might take for its working copy, each another
        # user's file or link that nobody may remove or follow.
        os.symlink("/etc/passwd", self.path("mine.ini.sysini-abcdef"))
        self.write("mine.ini.sysini-new", "[PLANTED]\n")
        self.write("mine.ini.sysini-XXXXXX", "[PLANTED]\n")
        out = self.run_packed("do i = 1 to 3; say '['SysIni('mine.ini', 'S', 'k'i, i)']'; end\n",
                              NOBODY)
        self.assertEqual(out, ("[]\n[]\n[]\n", ""))
        self.assertEqual(self.read("mine.ini"), "[S]\nK1=1\nK2=2\nK3=3\n")
        self.assertEqual(os.stat(self.path("mine.ini")).st_uid, 65534)
        self.assertEqual(sorted(os.listdir(self.dir)),
                         ["mine.ini", "mine.ini.sysini-XXXXXX", "mine.ini.sysini-abcdef",
                          "mine.ini.sysini-new"])

    def test_only_the_writers_own_dead_copies_are_removed(self):
        self.write("k.ini", "[S]\nA=1\n", 0o666)
        os.chown(self.path("k.ini"), 65534, 65534)
        self.write("k.ini.sysini-Dead01", "[HALF]\n")
        os.chown(self.path("k.ini.sysini-Dead01"), 65534, 65534)  # nobody's, left by a kill
        self.write("k.ini.sysini-Root01", "[ROOT]\n")  # root's: not nobody's to judge
        self.write("k.ini.sysini-toolong", "[OTHER]\n")
        os.chown(self.path("k.ini.sysini-toolong"), 65534, 65534)
        out = self.run_packed("say '['SysIni('k.ini', 'S', 'b', '2')']'\n", NOBODY)
        self.assertEqual(out, ("[]\n", ""))
        self.assertEqual(self.read("k.ini"), "[S]\nA=1\nB=2\n")
        self.assertEqual(sorted(os.listdir(self.dir)),
                         ["k.ini", "k.ini.sysini-Root01", "k.ini.sysini-toolong"])

    def test_a_link_another_user_planted_is_not_followed(self):
        # The kernel's guard, on as Debian sets it (a container may have it
        # off: root turns it on for the test and back off after).
        setting = "/proc/sys/fs/protected_symlinks"
        with open(setting) as f:
            was = f.read().strip()
        if was != "1":
            try:
                with open(setting, "w") as f:
                    f.write("1\n")
            except OSError:
                self.skipTest("fs.protected_symlinks is off on this system")

            def restore():
                with open(setting, "w") as f:
                    f.write(was + "\n")
            self.addCleanup(restore)
        # nobody plants the link; root, the writer, must not follow it.
        target = tempfile.mkdtemp()
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", target]))
        with open(os.path.join(target, "victim.ini"), "w") as f:
            f.write("[S]\nK=root's\n")
        subprocess.run(NOBODY + ["ln", "-s", os.path.join(target, "victim.ini"),
                                 self.path("trap.ini")], check=True)
        subprocess.run(NOBODY + ["ln", "-s", os.path.join(target, "victim.ini"),
                                 self.path("trap.bin")], check=True)
        out = self.run_packed("say SysIni('trap.ini', 'S', 'k')\n"
                              "say SysIni('trap.ini', 'S', 'k', 'changed')\n"
                              "say SysSaveRexxMacroSpace('trap.bin')\n")
        self.assertEqual(out, ("ERROR:\nERROR:\n5\n", ""))
        with open(os.path.join(target, "victim.ini")) as f:
            self.assertEqual(f.read(), "[S]\nK=root's\n")


class LockWaitTest(Scratch):
    def test_ctrl_c_ends_a_wait_for_the_lock(self):
        self.write("held.ini", "[S]\nK=1\n")
        exe = pack(LOAD + "say 'waiting'\nsay '['SysIni('held.ini', 'S', 'k', '2')']'\n"
                   "say 'after'\n", self.dir)
        with open(self.path("held.ini")) as held:
            fcntl.flock(held, fcntl.LOCK_EX)  # another writer, taking its time
            proc = subprocess.Popen([exe], cwd=self.dir, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE)
            self.assertEqual(proc.stdout.readline(), b"waiting\n")
            time.sleep(0.3)
            proc.send_signal(signal.SIGINT)
            try:
                out, err = proc.communicate(timeout=10)
            finally:
                proc.kill()
        # The change fails and the interpreter halts before the next clause.
        self.assertNotIn(b"after", out)
        self.assertIn(b"interrupted", err.lower())
        self.assertNotEqual(proc.returncode, 0)
        self.assertEqual(self.read("held.ini"), "[S]\nK=1\n")


class FailedWriteTest(Scratch):
    def test_a_new_file_that_cannot_be_written_is_not_left_behind(self):
        out = self.run_packed("say SysIni('new.ini', 'Section', 'key', copies('x', 100))\n"
                              "call SysFileTree 'new.ini*', 'f.', 'FO'; say f.0\n"
                              "say SysIni('new.ini', 'S', 'k', 'v') SysIni('new.ini', 'S', 'k')\n",
                              preexec_fn=small_files(64))
        self.assertEqual(out, ("ERROR:\n0\n v\n", ""))
        self.assertEqual(sorted(os.listdir(self.dir)), ["new.ini"])

    def test_a_saved_macro_space_is_replaced_whole_or_kept(self):
        self.write("m.rex", "return 'macro'\n")
        self.write("small.rex", "return 1\n")
        body = ("say SysAddRexxMacro('small', 'small.rex')\n"
                "say SysSaveRexxMacroSpace('space.bin')\n"
                "say SysAddRexxMacro('big', 'm.rex') SysAddRexxMacro('big2', 'big.rex')\n"
                "say SysSaveRexxMacroSpace('space.bin') SysClearRexxMacroSpace()\n"
                "say SysLoadRexxMacroSpace('space.bin') small()\n")
        self.write("big.rex", "return '" + "y" * 300 + "'\n")
        size = len(self.run_packed(body)[0])  # a first run, unlimited, to know it works
        self.assertGreater(size, 0)
        os.unlink(self.path("space.bin"))
        out = self.run_packed(body, preexec_fn=small_files(200))
        self.assertEqual(out, ("0\n0\n0 0\n5 0\n0 1\n", ""))
        self.assertEqual(sorted(os.listdir(self.dir)),
                         ["big.rex", "m.rex", "small.rex", "space.bin"])


if __name__ == "__main__":
    unittest.main()
