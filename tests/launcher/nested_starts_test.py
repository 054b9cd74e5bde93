"""The nested starts of the interpreter (a bundled module's, a RexxUtil
macro's): one limit on how deep macros nest, counting every nested start,
and a C++ exception inside one ending the program as it does at the top,
never with SIGABRT."""
import os
import resource
import tempfile
import unittest

from packing import RXLAUNCH, RXPACK, run


def write(directory, files):
    for name, text in files:
        with open(os.path.join(directory, name), "w") as f:
            f.write(text)


def packed(directory, program, *modules):
    out = os.path.join(directory, program.split(".")[0])
    packing = run([RXPACK, "--launcher", RXLAUNCH, "-o", out,
                   *[os.path.join(directory, f) for f in (program, *modules)]])
    assert packing.returncode == 0, packing.stderr
    return out


class NestingTest(unittest.TestCase):
    def test_a_macro_recursing_through_a_module_stops_as_a_macro_alone_does(self):
        # Every nested start counts toward the macros' limit of 12, short
        # of the 14 calls at which the interpreter's traceback overruns its
        # buffer: MAC and RELAY alternate, so the seventh MAC is refused.
        with tempfile.TemporaryDirectory() as directory:
            write(directory, (("prog.rex", "call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', "
                                           "'SysLoadFuncs'; call SysLoadFuncs\n"
                                           "call SysAddRexxMacro 'MAC', 'mac.rex'\n"
                                           "say mac(1)\n"),
                              ("mac.rex", "parse arg n\nsay 'mac' n\nreturn relay(n + 1)\n"),
                              ("RELAY.rex", "parse arg n\nreturn mac(n)\n")))
            ran = run([packed(directory, "prog.rex", "RELAY.rex")], cwd=directory)
            self.assertEqual(ran.stdout, b"".join(b"mac %d\n" % n for n in range(1, 7)))
            self.assertIn(b"Error 40 running", ran.stderr)
            self.assertEqual(ran.returncode, 256 - 40)


@unittest.skipIf("ASAN_OPTIONS" in os.environ, "the sanitizers' memory needs differ")
class ExceptionTest(unittest.TestCase):
    def test_out_of_memory_in_a_module_ends_as_at_the_top(self):
        # BIG makes a string of 3 MB and hands it to a RexxUtil function,
        # which copies it. Under a limit of the address space a little above
        # what the program needs, the interpreter itself runs out first (its
        # Error 5, and Error 44 in the caller), or the copy does: "out of
        # memory" and status 1, as at the top; with more, it runs.
        with tempfile.TemporaryDirectory() as directory:
            write(directory, (("prog.rex", "call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', "
                                           "'SysLoadFuncs'; call SysLoadFuncs\nsay big()\n"),
                              ("BIG.rex", "s = copies('x', 3000000)\n"
                                          "return SysTempFileName(s)\n")))
            exe = packed(directory, "prog.rex", "BIG.rex")
            outcomes = set()
            for megabytes in range(40, 160):
                limit = megabytes << 20
                ran = run([exe], cwd=directory, timeout=10, preexec_fn=lambda: resource.setrlimit(
                    resource.RLIMIT_AS, (limit, limit)))
                self.assertNotIn(b"terminate called", ran.stderr)
                self.assertIn(ran.returncode, (0, 1, 256 - 44), (megabytes, ran.stderr))
                if ran.returncode == 1:
                    self.assertEqual(ran.stderr, exe.encode() + b": out of memory\n")
                outcomes.add(ran.returncode)
            self.assertIn(1, outcomes)


if __name__ == "__main__":
    unittest.main()
