"""tools/deps.sh, with dpkg-query answering that nothing is installed and
apt-get recording what it was asked for: the README's first command asks
only for what building needs, --tests for what the tests need as well."""
import os
import subprocess
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TESTS_ONLY = {"libgtest-dev", "regina-rexx", "valgrind", "lintian", "tmux", "faketime",
              "reprotest", "python3"}


class DepsTest(unittest.TestCase):
    def installed(self, *args):
        """The packages tools/deps.sh asks apt-get to install."""
        with tempfile.TemporaryDirectory() as work:
            log = os.path.join(work, "apt.log")
            for name, script in (("dpkg-query", "exit 1\n"),
                                 ("apt-get", 'echo "$@" >> %s\n' % log),
                                 ("sudo", 'exec "$@"\n'),
                                 ("id", "echo 0\n")):
                path = os.path.join(work, name)
                with open(path, "w") as f:
                    f.write("#!/bin/sh\n" + script)
                os.chmod(path, 0o755)
            subprocess.run(["sh", os.path.join(SOURCE, "tools", "deps.sh"), *args], check=True,
                           env={"PATH": work + ":/usr/bin:/bin"}, capture_output=True)
            with open(log) as f:
                return {word for line in f if line.startswith("install")
                        for word in line.split()[1:] if not word.startswith("-")}

    def test_building_asks_for_no_test_tool(self):
        building = self.installed()
        self.assertIn("libregina3-dev", building)
        self.assertFalse(building & TESTS_ONLY, "asked for by the first command")
        self.assertLessEqual(TESTS_ONLY, self.installed("--tests"))
        self.assertIn("hyperfine", self.installed("--tests", "hyperfine"))


if __name__ == "__main__":
    unittest.main()
