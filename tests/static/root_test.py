"""Packed files run in roots without this machine's libraries, and print
and exit there as they do here: a root holding Debian 11's C library and a
static shell (tools/bullseye-root.sh), and an empty root with only the
file, /etc/passwd, /etc/group and /etc/hosts. Then the other targets' files under
qemu-user with an empty -L directory, against the amd64 run."""
import os
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "..")
BUILD = os.path.abspath(os.environ.get("TEMPUS_BUILD", "build"))
RXPACK = os.path.join(BUILD, "rxpack")
OLD_ROOT = os.environ.get("TEMPUS_OLD_ROOT", os.path.join(BUILD, "bullseye"))
CROSS = os.environ.get("TEMPUS_CROSS_STUBS", "").split()
# The locale of neither root exists: the file runs in the C locale there and here.
ENV = {"PATH": "/usr/bin:/bin", "LANG": "de_DE.UTF-8", "LC_ALL": "xx_YY.UTF-8", "TZ": "UTC"}
PASSWD = "root:x:0:0:root:/root:/bin/sh\n"
GROUP = "root:x:0:\n"
HOSTS = "127.0.0.1 localhost\n"

# name: the files packed (program first)
PROGRAMS = {
    "everywhere": ["programs/everywhere.rex", "programs/HALVE.rex", "../../script/tempus.rex"],
    "queue": ["programs/queue.rex"],
    "no_shell": ["programs/no_shell.rex"],
    "unknown_user": ["programs/unknown_user.rex"],
}
NOBODY = 54321  # an id that neither this machine nor the roots name
NO_SHELL = (b"failure: -1\nrc: -1\n", 3)  # in a root without /bin/sh


def emulator(target):
    """The qemu-user program that the target's stub build runs its programs with."""
    with open(os.path.join(BUILD, "stubs", target, "toolchain.cmake")) as f:
        for line in f:
            if line.startswith("set(CMAKE_CROSSCOMPILING_EMULATOR "):
                return line.split()[1]
    raise AssertionError(f"no emulator in the {target} toolchain file")


def run_in(root, path, argv_prefix=()):
    """Runs |path| (inside |root|, or here when |root| is None) from its own directory."""
    def enter():
        if root:
            os.chroot(root)
        os.chdir(os.path.dirname(path))
    ran = subprocess.run([*argv_prefix, path], env=ENV, preexec_fn=enter, capture_output=True,
                         stdin=subprocess.DEVNULL, timeout=60)
    return ran.stdout, ran.stderr, ran.returncode


class RootTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._dir = tempfile.TemporaryDirectory()
        cls.dir = cls._dir.name
        cls.ran_here = {}
        cls.packed = os.path.join(cls.dir, "packed")
        os.mkdir(cls.packed)
        for name, files in PROGRAMS.items():
            for target in ["amd64"] + CROSS:
                out = os.path.join(cls.packed, f"{name}-{target}")
                subprocess.run([RXPACK, "--target", target, "-o", out,
                                *[os.path.join(HERE, f) for f in files]],
                               check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls._dir.cleanup()

    def root(self, name, tree=None):
        """A root named |name|: a copy of |tree| or nothing, with passwd,
        group and hosts, and the packed files in /w."""
        root = os.path.join(self.dir, name)
        if tree:
            shutil.copytree(tree, root, symlinks=True)
        os.makedirs(os.path.join(root, "etc"), exist_ok=True)
        for file, text in (("passwd", PASSWD), ("group", GROUP), ("hosts", HOSTS)):
            with open(os.path.join(root, "etc", file), "w") as f:
                f.write(text)
        shutil.copytree(self.packed, os.path.join(root, "w"))
        return root

    def here(self, name):
        """The packed file's run on this machine, in a directory of its own."""
        if name not in self.ran_here:
            work = os.path.join(self.dir, "here-" + name)
            os.makedirs(work)
            path = shutil.copy(os.path.join(self.packed, name + "-amd64"), work)
            self.ran_here[name] = run_in(None, path)
        return self.ran_here[name]

    def needs_chroot(self):
        if os.geteuid() != 0:
            self.skipTest("chroot needs root (the tests run as root in CI)")

    def test_in_a_root_with_debian_11s_c_library(self):
        self.needs_chroot()
        if not os.path.exists(os.path.join(OLD_ROOT, ".fetched")):
            self.skipTest("no Debian 11 root: tools/bullseye-root.sh " + OLD_ROOT)
        root = self.root("bullseye", OLD_ROOT)
        os.symlink("busybox", os.path.join(root, "bin", "sh"))
        # The root is what it says: a program linked against this machine's
        # C library does not start there.
        shutil.copy("/usr/bin/true", os.path.join(root, "w"))
        self.assertIn(b"version `GLIBC_2.3", run_in(root, "/w/true")[1])
        for name in ("everywhere", "queue"):
            with self.subTest(name):
                self.assertEqual(run_in(root, f"/w/{name}-amd64"), self.here(name))

    def test_in_an_empty_root(self):
        self.needs_chroot()
        root = self.root("empty")
        with self.subTest("everywhere"):
            self.assertEqual(run_in(root, "/w/everywhere-amd64"), self.here("everywhere"))
        with self.subTest("a host command with no shell"):
            stdout, stderr, status = run_in(root, "/w/no_shell-amd64")
            self.assertEqual((stdout, status), NO_SHELL, stderr)
            self.assertIn(b"+++ RC=-1 +++", stderr)  # the interpreter's trace of a failure

    def test_an_id_without_a_name_here_as_under_regina(self):
        # The machine's nsswitch.conf may name modules (systemd) for what
        # /etc/passwd does not hold; the packed file loads none of them.
        self.needs_chroot()
        work = os.path.join(self.dir, "nobody")
        os.makedirs(work)
        shutil.copy(os.path.join(HERE, "programs", "unknown_user.rex"), work)
        packed = shutil.copy(os.path.join(self.packed, "unknown_user-amd64"), work)
        with open(os.path.join(work, "owned.txt"), "w"):
            pass
        os.chown(os.path.join(work, "owned.txt"), NOBODY, NOBODY)
        os.chmod(self.dir, 0o755)
        os.chmod(work, 0o755)

        def as_nobody():
            os.chdir(work)
            os.setgid(NOBODY)
            os.setuid(NOBODY)
        runs = [subprocess.run(argv, env=ENV, preexec_fn=as_nobody, capture_output=True,
                               timeout=60)
                for argv in ([packed], ["regina", "unknown_user.rex"])]
        self.assertEqual(runs[0].stdout, runs[1].stdout)
        self.assertEqual((runs[0].stderr, runs[0].returncode), (b"", 0))

    def test_other_targets_under_qemu_with_an_empty_library_directory(self):
        if not CROSS:
            self.skipTest("no cross stubs built (tools/cross-deps.sh)")
        empty = os.path.join(self.dir, "no-libraries")
        os.makedirs(empty, exist_ok=True)
        amd64 = self.here("everywhere")
        for target in CROSS:
            with self.subTest(target):
                work = os.path.join(self.dir, "qemu-" + target)
                os.makedirs(work)
                path = shutil.copy(os.path.join(self.packed, "everywhere-" + target), work)
                self.assertEqual(run_in(None, path, [emulator(target), "-L", empty]), amd64)


if __name__ == "__main__":
    unittest.main()
