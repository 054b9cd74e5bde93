"""rxpack under valgrind: every byte it writes was written by someone. Heap
garbage in the image would make packing irreproducible. Its own test entry,
being the slowest case by far, so that it runs beside the others."""
import os
import shutil
import tempfile
import unittest

from packing import RXPACK, run


@unittest.skipUnless(shutil.which("valgrind"), "needs valgrind")
class RxpackUnderValgrindTest(unittest.TestCase):
    def test_packed_bytes_are_all_written_by_someone(self):
        with tempfile.TemporaryDirectory() as work:
            program = os.path.join(work, "hello.rex")
            with open(program, "w") as f:
                f.write("say 'hello' arg(1)\nexit 4\n")
            out = os.path.join(work, "hello")
            # Memcheck follows the shared C library's allocator only: the
            # same rxpack linked against it, as a sanitized build's is.
            memcheck = os.path.join(os.path.dirname(RXPACK), "rxpack_memcheck")
            if not os.path.exists(memcheck):
                memcheck = RXPACK
            result = run(["valgrind", "-q", "--error-exitcode=99", memcheck, "-o", out, program],
                         timeout=120)
            self.assertEqual(result.returncode, 0, result.stderr.decode()[-2000:])
            self.assertTrue(os.access(out, os.X_OK))


if __name__ == "__main__":
    unittest.main()
