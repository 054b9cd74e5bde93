"""Installs into a temporary prefix and uses what was installed."""
import glob
import os
import subprocess
import sys
import tempfile
import unittest

BUILD = os.path.abspath(os.environ.get("TEMPUS_BUILD", "build"))
CLEAN_ENV = {"PATH": "/usr/bin:/bin", "LD_LIBRARY_PATH": "/nonexistent", "TZ": "UTC"}


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._dir = tempfile.TemporaryDirectory()
        cls.prefix = os.path.join(cls._dir.name, "prefix")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True,
                       capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls._dir.cleanup()

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def test_files_land_where_they_are_found(self):
        # The stubs for other targets that were built (build/stubs/rxlaunch-ARCH).
        stubs = ["libexec/tempus/" + os.path.basename(name)
                 for name in glob.glob(os.path.join(BUILD, "stubs", "rxlaunch-*"))]
        for name in ["bin/tempus", "bin/rxpack", "bin/tempus-date",
                     "libexec/tempus/rxlaunch"] + stubs:
            with self.subTest(name):
                self.assertTrue(os.access(self.path(name), os.X_OK))
        for name in ("share/tempus/tempus.rex", "share/man/man1/rxpack.1.gz",
                     "share/man/man1/tempus.1.gz", "share/man/man1/tempus-date.1.gz",
                     "share/man/man7/tempus.7.gz", "share/doc/tempus/copyright",
                     "share/doc/tempus/changelog.gz",
                     "share/bash-completion/completions/rxpack",
                     "share/bash-completion/completions/tempus-date"):
            with self.subTest(name):
                self.assertTrue(os.path.isfile(self.path(name)))

    def test_installed_rxpack_packs_a_program_that_runs_alone(self):
        work = os.path.join(self._dir.name, "work")
        os.makedirs(work, exist_ok=True)
        program = os.path.join(work, "hi.rex")
        with open(program, "w") as f:
            f.write("parse arg who\nsay 'hi' who\nexit 6\n")
        out = os.path.join(work, "hi")
        subprocess.run([self.path("bin/rxpack"), "-o", out, program], check=True,
                       env=CLEAN_ENV)
        ldd = subprocess.run(["ldd", out], capture_output=True, text=True)
        self.assertNotIn("regina", ldd.stdout.lower())
        ran = subprocess.run([out, "there"], capture_output=True, env=CLEAN_ENV, cwd="/")
        self.assertEqual((ran.stdout, ran.returncode), (b"hi there\n", 6))

    def test_installed_programs_run(self):
        date = subprocess.run([self.path("bin/tempus-date"), "I", "06/01/88", "10"],
                              capture_output=True, env=CLEAN_ENV)
        self.assertEqual(date.stdout, b"06/11/88\n")
        tempus = subprocess.run([self.path("bin/tempus")], capture_output=True,
                                stdin=subprocess.DEVNULL, env=CLEAN_ENV)
        self.assertEqual(tempus.returncode, 0)
        self.assertEqual(tempus.stdout.count(b"\n"), 88)

    def test_installed_package_serves_a_users_program(self):
        work = os.path.join(self._dir.name, "user")
        os.makedirs(work, exist_ok=True)
        program = os.path.join(work, "user.rex")
        with open(program, "w") as f:
            f.write("say Tempus('S', '6/1/88')\n")
        env = dict(CLEAN_ENV, REGINA_MACROS=self.path("share/tempus"))
        ran = subprocess.run(["regina", program], capture_output=True, env=env)
        self.assertEqual(ran.stdout, b"19880601\n", ran.stderr)


if __name__ == "__main__":
    unittest.main()
