"""Every program that is shipped is linked fully static: its program headers
name no interpreter and its dynamic section, where it has one (static-pie),
needs no library. Read from the files themselves, for each target built."""
import os
import struct
import unittest

BUILD = os.path.abspath(os.environ.get("TEMPUS_BUILD", "build"))
CROSS = os.environ.get("TEMPUS_CROSS_STUBS", "").split()
PT_DYNAMIC, PT_INTERP = 2, 3
DT_NULL, DT_NEEDED = 0, 1


def segments(data):
    """(p_type, bytes) of each program header of a 64-bit little-endian ELF file."""
    assert data[:6] == b"\x7fELF\x02\x01", "not a 64-bit little-endian ELF file"
    phoff, = struct.unpack_from("<Q", data, 0x20)
    phentsize, phnum = struct.unpack_from("<HH", data, 0x36)
    for i in range(phnum):
        p_type, _, offset, _, _, filesz = struct.unpack_from("<IIQQQQ", data, phoff + i * phentsize)
        yield p_type, data[offset:offset + filesz]


def needed(dynamic):
    for at in range(0, len(dynamic) - 15, 16):
        tag, value = struct.unpack_from("<qQ", dynamic, at)
        if tag == DT_NULL:
            return
        if tag == DT_NEEDED:
            yield value


class StaticElfTest(unittest.TestCase):
    def test_no_interpreter_and_no_needed_library(self):
        files = ["rxlaunch", "rxpack", "tempus", "tempus-date"]
        files += [os.path.join("stubs", "rxlaunch-" + arch) for arch in CROSS]
        for name in files:
            with self.subTest(name):
                with open(os.path.join(BUILD, name), "rb") as f:
                    found = list(segments(f.read()))
                types = [t for t, _ in found]
                self.assertNotIn(PT_INTERP, types)
                for t, body in found:
                    if t == PT_DYNAMIC:
                        self.assertEqual(list(needed(body)), [])

    def test_reader_sees_what_a_dynamic_program_needs(self):
        # The same reading of a program that is linked dynamically.
        with open(os.path.join(BUILD, "rxpack_memcheck"), "rb") as f:
            found = dict(segments(f.read()))
        self.assertIn(b"ld-linux", found[PT_INTERP])
        self.assertNotEqual(list(needed(found[PT_DYNAMIC])), [])


if __name__ == "__main__":
    unittest.main()
