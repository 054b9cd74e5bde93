"""Streams a program leaves open are closed once when it ends, however their
names fall in the interpreter's table of streams: the packed program ends
as regina ends with the same files, with what it wrote in them."""
import os
import tempfile
import unittest

from packing import pack, run

BUCKETS = 131  # of the interpreter's hash table of stream names


def bucket(name):
    """The bucket of the interpreter's stream table that |name| falls in."""
    value = 0
    for byte in name.encode():
        value ^= byte
        value = ((value << 1) | (value >> 31)) & 0xFFFFFFFF
    return value % BUCKETS


def same_bucket(count):
    """|count| file names of one bucket."""
    by_bucket = {}
    for n in range(10000):
        name = f"f{n}.txt"
        names = by_bucket.setdefault(bucket(name), [])
        names.append(name)
        if len(names) == count:
            return names
    raise AssertionError("no bucket holds enough names")


class OpenStreamsTest(unittest.TestCase):
    def test_streams_left_open_end_as_under_regina(self):
        two, three = same_bucket(2), same_bucket(3)
        apart = [n for n in (f"f{i}.txt" for i in range(100)) if bucket(n) != bucket(two[0])][:2]
        # Files read, and one written, all left open at the end.
        cases = {
            "two names of one bucket": (two, None),
            "three names of one bucket": (three, None),
            "a file written among them": (three[:2], three[2]),
            "names of other buckets": (apart, None),
        }
        for label, (read, written) in cases.items():
            with self.subTest(label), tempfile.TemporaryDirectory() as directory:
                source = "".join(f"say linein('{name}')\n" for name in read)
                if written:
                    source += f"call lineout '{written}', 'kept'\n"
                source += "say 'done'\n"
                outcomes = []
                packed = pack(source, directory)
                for argv in (["regina", os.path.join(directory, "prog.rex")], [packed]):
                    for name in read:
                        with open(os.path.join(directory, name), "w") as f:
                            f.write(f"line of {name}\n")
                    if written and os.path.exists(os.path.join(directory, written)):
                        os.remove(os.path.join(directory, written))
                    done = run(argv, cwd=directory)
                    kept = None
                    if written:
                        with open(os.path.join(directory, written)) as f:
                            kept = f.read()
                    outcomes.append((done.stdout, done.stderr, done.returncode, kept))
                self.assertEqual(outcomes[1], outcomes[0])
                self.assertEqual(outcomes[0][2], 0, outcomes[0])


if __name__ == "__main__":
    unittest.main()
