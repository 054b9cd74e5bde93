"""interp/ is the one place that names the interpreter's internals: no C++
or CMake source elsewhere names one of its symbols, wraps one of its
functions or includes interp/internals.h."""
import os
import re
import subprocess
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SOURCES = re.compile(r"(\.(cc|h|c|cmake|in)|CMakeLists\.txt)$")
INTERNAL = re.compile(r"__regina_|__real___regina|--wrap=__regina|#include \"internals\.h\"")


def tracked_sources():
    listed = subprocess.run(["git", "-C", ROOT, "ls-files"], capture_output=True, text=True)
    if listed.returncode != 0:
        raise unittest.SkipTest("not a git checkout: " + listed.stderr.strip())
    return [path for path in listed.stdout.splitlines() if SOURCES.search(path)]


class SeamTest(unittest.TestCase):
    def test_only_interp_names_an_internal(self):
        named = []
        for path in tracked_sources():
            if path.startswith("interp/"):
                continue
            with open(os.path.join(ROOT, path), errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if INTERNAL.search(line):
                        named.append("%s:%d: %s" % (path, number, line.strip()))
        self.assertEqual(named, [])

    def test_the_pattern_finds_what_it_looks_for(self):
        for line in ('extern char __regina_tsd[];', '#include "internals.h"',
                     "target_link_options(x PRIVATE -Wl,--wrap=__regina_SubCom)"):
            self.assertTrue(INTERNAL.search(line), line)


if __name__ == "__main__":
    unittest.main()
