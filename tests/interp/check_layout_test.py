"""The build step that checks the interpreter build against
interp/internals.h: with the values there the build passes; with any one
value of the linked build's table moved by one word (a node type by one),
the next `cmake --build` stops, saying which value differs and, where it
can, where the interpreter has it; put back, the build passes again. A
libregina.a that changes is checked again at the next build, and one of
another version stops it. The 32-bit values are moved in a build for a
32-bit target of this build's stubs (its toolchain and emulator), where
there is one."""
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
PROBE = os.path.join(HERE, "probe")
WORD = struct.calcsize("P")
BUILD = os.path.abspath(os.environ.get("TEMPUS_BUILD", os.path.join(ROOT, "build")))
STOPPED = "is not the interpreter build that interp/internals.h was verified against"


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, timeout=300)


class Probe:
    """A copy of cmake/ and interp/ with its own build of the check."""

    def __init__(self, where, toolchain=None):
        self.toolchain = toolchain
        self.source = os.path.join(where, "src")
        self.build = os.path.join(where, "build")
        for folder in ("cmake", "interp"):
            shutil.copytree(os.path.join(ROOT, folder), os.path.join(self.source, folder))
        self.internals = os.path.join(self.source, "interp", "internals.h")
        with open(self.internals) as f:
            self.text = f.read()
        self.configure()

    def configure(self, *options):
        if self.toolchain:
            options += ("-DCMAKE_TOOLCHAIN_FILE=" + self.toolchain,)
        ran = run("cmake", "-S", PROBE, "-B", self.build, "-DTEMPUS_SOURCE=" + self.source,
                  *options)
        if ran.returncode != 0:
            raise AssertionError(ran.stdout + ran.stderr)

    def library(self):
        with open(os.path.join(self.build, "CMakeCache.txt")) as f:
            return re.search(r"^REGINA_STATIC:FILEPATH=(.*)$", f.read(), re.M).group(1)

    def build_with(self, text=None):
        if text is not None:
            with open(self.internals, "w") as f:
                f.write(text)
        ran = run("cmake", "--build", self.build, "-j4")
        return ran.returncode, " ".join((ran.stdout + ran.stderr).split())

    def version(self):
        with open(os.path.join(self.build, "interp", "generated", "interpreter_build.h")) as f:
            return re.search(r'TEMPUS_REGINA_VERSION "(.*)"', f.read()).group(1)

    def table(self):
        """The span of internals.h that holds the linked build's values."""
        at = self.text.index('#define TEMPUS_VERIFIED_VERSION "%s"' % self.version())
        end = re.compile(r"^#(elif|else|endif)", re.M).search(self.text, at).start()
        return at, end


def edits(text, span, word):
    """(name, edited text, new value) for each value of the table, moved by
    one |word|, and for each node type, moved by one."""
    at, end = span
    # In a 32-bit value that depends on the interpreter's time_t, the
    # first, for x86.
    offset = re.compile(r"#define (TEMPUS_\w+) TEMPUS_OFFSET\((0x[0-9a-f]+), "
                        r"(?:TEMPUS_BY_TIME\()?(0x[0-9a-f]+)")
    for m in offset.finditer(text, at, end):
        group = 2 if word == 8 else 3
        value = int(m.group(group), 16) + word
        yield m.group(1), text[:m.start(group)] + hex(value) + text[m.end(group):], hex(value)
    if word == 8:  # the image's layout, read from 64-bit images only
        plain = re.compile(r"#define (TEMPUS_IMAGE_\w+) (0x[0-9a-f]+)\n")
        for m in plain.finditer(text, at, end):
            value = int(m.group(2), 16) + 8
            yield m.group(1), text[:m.start(2)] + hex(value) + text[m.end(2):], hex(value)
        enum = re.compile(r"  (k\w+) = (\d+),")
        types = {int(m.group(2)) for m in enum.finditer(text)}
        for m in enum.finditer(text):
            value = int(m.group(2)) + 1
            if value in types:
                value -= 2
            yield m.group(1), text[:m.start(2)] + str(value) + text[m.end(2):], str(value)


# What the check says for each value moved; {} is the value it was given.
SAID = {
    "TEMPUS_SYSTEM_INFO_AT": "the running program's name is not first in the state at "
                             "__regina_tsd+{} (found at __regina_tsd+",
    "TEMPUS_LEVEL_AT": "the current environment is not at +",
    "TEMPUS_ENVIRONMENT_AT": "the current environment is not at +{} in the level at",
    "TEMPUS_CLAUSE_AT": "the clause being run is not at __regina_tsd+{}",
    "TEMPUS_CLAUSE_LINE_AT": "with its line at +{}",
    "TEMPUS_CLAUSE_NAME_AT": "and its routine at +{}",
    "TEMPUS_CALLS_AT": "the calls in progress and the nesting are not at +{}",
    "TEMPUS_NESTING_AT": "its nesting at +{}",
    "TEMPUS_IMAGE_NODE_COUNT_AT": "an image's node",
    "TEMPUS_IMAGE_NODE_TABLE_AT": "an image's node table is not at +{}",
    "TEMPUS_IMAGE_NODE_SIZE": "nodes of {} bytes",
    "TEMPUS_IMAGE_INDEX_AT": "an image's node table is not at",
    "TEMPUS_IMAGE_NAME_AT": "an image's nodes, with their names at +{}",
    "TEMPUS_IMAGE_CHILDREN_AT": "their children at +{}",
    "TEMPUS_STREAM_PREV_AT": "prev, next, older and name at +{},",
    "TEMPUS_STREAM_NEXT_AT": ", +{}, +",
    "TEMPUS_STREAM_OLDER_AT": "+{} and +",
    "TEMPUS_STREAM_NAME_AT": " and +{}",
}


def a_32_bit_toolchain():
    """The toolchain of a 32-bit target's stub in this build, if any."""
    for arch in ("i386", "armhf", "armel", "mipsel"):
        toolchain = os.path.join(BUILD, "stubs", arch, "toolchain.cmake")
        if os.path.exists(toolchain):
            return toolchain
    return None


class CheckLayoutTest(unittest.TestCase):
    def each_value_moved_stops_the_next_build(self, toolchain, word):
        with tempfile.TemporaryDirectory() as where:
            probe = Probe(where, toolchain)
            status, said = probe.build_with(probe.text)
            self.assertEqual(status, 0, said)
            cases = list(edits(probe.text, probe.table(), word))
            self.assertTrue(cases)
            for name, text, value in cases:
                with self.subTest(name):
                    status, said = probe.build_with(text)
                    self.assertNotEqual(status, 0, said)
                    self.assertIn(STOPPED, said)
                    if name.startswith("TEMPUS_"):
                        self.assertIn(SAID[name].format(value), said)
                    else:  # a node type
                        self.assertIn("an image's nodes", said)
            status, said = probe.build_with(probe.text)
            self.assertEqual(status, 0, said)

    def test_each_value_moved_stops_the_next_build(self):
        self.each_value_moved_stops_the_next_build(None, WORD)

    def test_each_32_bit_value_moved_stops_the_next_build_of_a_32_bit_target(self):
        toolchain = a_32_bit_toolchain() if WORD == 8 else None
        if not toolchain:
            self.skipTest("no 32-bit target's stub in " + BUILD)
        self.each_value_moved_stops_the_next_build(toolchain, 4)

    def test_a_changed_library_is_checked_again_at_the_next_build(self):
        with tempfile.TemporaryDirectory() as where:
            probe = Probe(where)
            copy = os.path.join(where, "libregina.a")
            shutil.copy(probe.library(), copy)
            probe.configure("-DREGINA_STATIC=" + copy)
            status, said = probe.build_with(probe.text)
            self.assertEqual(status, 0, said)
            self.assertIn("Checking " + copy, said)
            status, said = probe.build_with()
            self.assertEqual(status, 0, said)
            self.assertNotIn("Checking", said)  # nothing changed
            # The same library with another version text: the build that
            # follows reads it, checks it and stops.
            version = probe.version()
            release = version.split()[0]
            other = release[:-1] + ("8" if release[-1] == "9" else chr(ord(release[-1]) + 1))
            with open(copy, "rb") as f:
                data = f.read()
            with open(copy, "wb") as f:
                f.write(data.replace(release.encode(), other.encode()))
            status, said = probe.build_with()
            self.assertNotEqual(status, 0, said)
            self.assertIn('the interpreter is "%s' % other, said)
            self.assertIn('internals.h has no values for "%s' % other, said)

    def test_another_version_stops_the_build_saying_so(self):
        with tempfile.TemporaryDirectory() as where:
            probe = Probe(where)
            status, said = probe.build_with(probe.text)
            self.assertEqual(status, 0, said)
            at, _ = probe.table()
            version = probe.version()
            text = probe.text[:at] + probe.text[at:].replace(version, version + "x", 1)
            status, said = probe.build_with(text)
            self.assertNotEqual(status, 0)
            self.assertIn('the interpreter is "%s", not "%sx"' % (version, version), said)


if __name__ == "__main__":
    unittest.main()
