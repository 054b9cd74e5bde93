"""The terminal functions at a real terminal, under tmux: SysCls clears
the screen, SysCurPos moves the cursor and tells where it was, SysGetKey
waits for one key; `stty -a` is the same before and after, also when the
program is interrupted while it waits for a key."""
import os
import shutil
import signal
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "launcher"))
sys.path.insert(0, os.path.join(HERE, ".."))
from packing import pack  # noqa: E402
from tmux_pane import Pane  # noqa: E402

PROGRAM = """call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
call SysLoadFuncs
call lineout 'pid', SysQueryProcess('PID')
call lineout 'pid'
say 'old text'
call SysCls
call SysCurPos 5, 10
call charout , 'HERE'
say
say 'was at' SysCurPos() '/' SysTextScreenSize()
call charout , 'key? '
k = SysGetKey('NOECHO')
say '[' || k || ']'
call charout , 'echoed? '
k = SysGetKey()
say '<' || k || '>'
say 'line:' linein()
say 'ended:' linein() '|'
call charout , 'again? '
say '{' || SysGetKey('NOECHO') || '}'
exit 3
"""


@unittest.skipUnless(shutil.which("tmux"), "needs tmux")
class TerminalFunctionsTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name
        pack(PROGRAM, self.dir)
        self.pane = Pane(self.dir, "trap true INT\nstty -a > mode.before\n./prog\n"
                         "echo $? > status\nstty -a > mode.after\necho DONE\nsleep 60\n",
                         rows=24, columns=80)

    def tearDown(self):
        self.pane.close()
        self._dir.cleanup()

    def read(self, name):
        with open(os.path.join(self.dir, name)) as f:
            return f.read()

    def test_cls_curpos_and_getkey(self):
        self.pane.wait_for("key?")
        lines = self.pane.lines()
        self.assertNotIn("old text", self.pane.text())  # the screen was cleared
        self.assertEqual(lines[4], " " * 9 + "HERE")     # row 5, column 10, from 1
        self.assertEqual(lines[5], "was at 6 1 / 24 80")
        time.sleep(0.3)
        self.assertNotIn("[", self.pane.text())          # still waiting for the key
        self.pane.keys("x")
        self.pane.wait_for("[x]")
        self.assertNotIn("key? x", self.pane.text())     # NOECHO
        self.pane.keys("y")
        self.pane.wait_for("<y>")
        self.assertIn("echoed? y", self.pane.text())
        self.pane.keys("typed line", "Enter")             # back to line input
        self.pane.wait_for("line: typed line")
        self.pane.keys("C-d")                              # the end of input ...
        self.pane.wait_for("again?")
        time.sleep(0.3)
        self.assertNotIn("{", self.pane.text())          # ... ends no later wait for a key
        self.pane.keys("z")
        self.pane.wait_for("DONE")
        self.assertIn("ended:  |", self.pane.text())
        self.assertIn("{z}", self.pane.text())
        self.assertEqual(self.read("status").strip(), "3")
        self.assertEqual(self.read("mode.after"), self.read("mode.before"))

    def test_interrupt_while_waiting_for_a_key(self):
        self.pane.wait_for("key?")
        self.pane.keys("C-c")
        self.pane.wait_for("DONE")
        self.assertNotIn("[", self.pane.text())
        self.assertEqual(self.read("status").strip(), "130")
        self.assertEqual(self.read("mode.after"), self.read("mode.before"))

    def test_terminate_while_waiting_for_a_key(self):
        self.pane.wait_for("key?")
        os.kill(int(self.read("pid")), signal.SIGTERM)
        self.pane.wait_for("DONE")
        self.assertEqual(self.read("status").strip(), "143")
        self.assertEqual(self.read("mode.after"), self.read("mode.before"))


if __name__ == "__main__":
    unittest.main()
