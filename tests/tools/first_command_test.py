"""The README's first command configures without what only the tests need:
with testing off, GoogleTest and Python cannot be found and no program is
looked up (regina, valgrind, lintian), and no test program is built."""
import os
import re
import subprocess
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class FirstCommandTest(unittest.TestCase):
    def test_configures_without_what_the_tests_need(self):
        with tempfile.TemporaryDirectory() as build:
            configured = subprocess.run(
                ["cmake", "-S", SOURCE, "-B", build, "-DBUILD_TESTING=OFF",
                 "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON",
                 "-DTEMPUS_CROSS_ROOT=" + os.path.join(build, "no-cross")],
                capture_output=True, text=True)
            self.assertEqual(configured.returncode, 0, configured.stderr)
            with open(os.path.join(build, "CMakeCache.txt")) as f:
                cache = f.read()
            self.assertNotRegex(cache, re.compile(r"^\w*(REGINA_EXECUTABLE|CLANG|FAKETIME)\w*:",
                                                  re.M))
            targets = subprocess.run(["cmake", "--build", build, "--target", "help"],
                                     capture_output=True, text=True, check=True).stdout
            for shipped in ("rxlaunch", "rxpack", "tempus_packed", "tempus-date_packed"):
                self.assertRegex(targets, r"\b%s\b" % re.escape(shipped))
            self.assertNotRegex(targets, r"_test\b|rxpack_keep_addresses")


if __name__ == "__main__":
    unittest.main()
