"""PAUSE at a real terminal, under tmux: waits for one key, then goes on,
and leaves the terminal's mode as it found it, also when interrupted."""
import os
import shutil
import signal
import sys
import tempfile
import time
import unittest

from packing import pack

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from tmux_pane import Pane  # noqa: E402

PROMPT = "Press any key to continue . . ."


class TerminalSession(unittest.TestCase):
    """Runs the packed program in a tmux session, recording the terminal's
    mode before and after, and its status."""

    RUN_AS = "./prog"

    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name
        # The shell's parent is the packed program: its pid lands in "pid".
        pack("say 'before'\n'echo $PPID > pid'\n'@Pause'\nsay 'after'\nexit 5\n", self.dir,
             options=["--address", "CMD"])  # PAUSE is the launcher's CMD's
        self.tmux = Pane(self.dir, "trap true INT\nstty -g > mode.before\n%s\n"
                             "echo $? > status\nstty -g > mode.after\necho DONE\nsleep 60\n"
                             % self.RUN_AS)

    def tearDown(self):
        self.tmux.close()
        self._dir.cleanup()

    def read(self, name):
        with open(os.path.join(self.dir, name)) as f:
            return f.read()


@unittest.skipUnless(shutil.which("tmux"), "needs tmux")
class PauseAtTerminalTest(TerminalSession):
    def test_waits_for_one_key_then_goes_on(self):
        self.tmux.wait_for(PROMPT)
        time.sleep(0.5)
        self.assertNotIn("after", self.tmux.text())  # still waiting
        self.tmux.keys("q")  # one key, no Enter
        self.tmux.wait_for("DONE")
        screen = self.tmux.text()
        self.assertIn("after", screen)
        self.assertNotIn(PROMPT + " q", screen)  # the key is not echoed
        self.assertEqual(self.read("status").strip(), "5")
        self.assertEqual(self.read("mode.after"), self.read("mode.before"))

    def test_interrupt_while_waiting_restores_the_terminal(self):
        self.tmux.wait_for(PROMPT)
        self.tmux.keys("C-c")
        self.tmux.wait_for("DONE")
        self.assertNotIn("after", self.tmux.text())
        self.assertEqual(self.read("status").strip(), "130")
        self.assertEqual(self.read("mode.after"), self.read("mode.before"))


@unittest.skipUnless(shutil.which("tmux"), "needs tmux")
class SignalWhilePausedTest(unittest.TestCase):
    """Every signal whose default action ends the process, sent while the
    terminal is raw: the process ends by that signal, the mode is back."""

    SIGNALS = ["SIGTERM", "SIGHUP", "SIGQUIT", "SIGUSR1", "SIGUSR2", "SIGALRM", "SIGPIPE",
               "SIGVTALRM", "SIGPROF", "SIGXCPU", "SIGRTMIN"]

    def test_each_signal_restores_the_terminal(self):
        for name in self.SIGNALS:
            with self.subTest(name), TerminalSessionFor() as session:
                session.tmux.wait_for(PROMPT)
                os.kill(int(session.read("pid")), getattr(signal, name))
                session.tmux.wait_for("DONE")
                status = session.read("status").strip()
                self.assertEqual(status, str(128 + getattr(signal, name)))
                self.assertEqual(session.read("mode.after"), session.read("mode.before"))


@unittest.skipUnless(shutil.which("tmux"), "needs tmux")
class PauseIntoPipeTest(TerminalSession):
    """Typed at a terminal, but with the output going into a pipe."""

    RUN_AS = "./prog | cat"

    def test_does_not_wait(self):
        self.tmux.wait_for("DONE")  # no key sent
        screen = self.tmux.text()
        self.assertIn("before\nafter", screen)
        self.assertNotIn(PROMPT, screen)
        self.assertEqual(self.read("mode.after"), self.read("mode.before"))


class TerminalSessionFor(TerminalSession):
    """One session as a context, for a table of cases in one test."""

    def __init__(self):
        super().__init__("setUp")

    def __enter__(self):
        self.setUp()
        return self

    def __exit__(self, *exc):
        self.tearDown()


if __name__ == "__main__":
    unittest.main()
