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
    """(p_type, bytes, dynamic entry format) of each program header of an
    ELF file of either class and byte order."""
    assert data[:4] == b"\x7fELF" and data[4] in (1, 2) and data[5] in (1, 2), "not an ELF file"
    order = "<" if data[5] == 1 else ">"
    if data[4] == 2:
        phoff, = struct.unpack_from(order + "Q", data, 0x20)
        phentsize, phnum = struct.unpack_from(order + "HH", data, 0x36)
        header, entry = order + "IIQQQQ", order + "qQ"
    else:
        phoff, = struct.unpack_from(order + "I", data, 0x1C)
        phentsize, phnum = struct.unpack_from(order + "HH", data, 0x2A)
        header, entry = order + "IIIII", order + "iI"
    for i in range(phnum):
        fields = struct.unpack_from(header, data, phoff + i * phentsize)
        p_type, offset, filesz = (fields[0], fields[2], fields[5]) if data[4] == 2 else \
            (fields[0], fields[1], fields[4])
        yield p_type, (data[offset:offset + filesz], entry)


def needed(dynamic):
    dynamic, entry = dynamic
    size = struct.calcsize(entry)
    for at in range(0, len(dynamic) - size + 1, size):
        tag, value = struct.unpack_from(entry, dynamic, at)
        if tag == DT_NULL:
            return
        if tag == DT_NEEDED:
            yield value


class StaticElfTest(unittest.TestCase):
    def test_no_interpreter_and_no_needed_library(self):
        files = ["rxlaunch", "rxpack", "tempus", "tempus-date"]
        files += [os.path.join("stubs", kind + "-" + arch) for arch in CROSS
                  for kind in ("rxlaunch", "rxtokenize")]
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
        self.assertIn(b"ld-linux", found[PT_INTERP][0])
        self.assertNotEqual(list(needed(found[PT_DYNAMIC])), [])


if __name__ == "__main__":
    unittest.main()
