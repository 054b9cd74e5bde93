"""PAUSE at a real terminal, under tmux: waits for one key, then goes on,
and leaves the terminal's mode as it found it, also when interrupted."""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from packing import pack

PROMPT = "Press any key to continue . . ."


class Tmux:
    def __init__(self, directory, command):
        self.socket = "tempus-test-%d" % os.getpid()
        self.run("new-session", "-d", "-s", "t", "-x", "100", "-y", "30", "-c", directory,
                 command)

    def run(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, *args], check=True,
                              capture_output=True, text=True).stdout

    def screen(self):
        return self.run("capture-pane", "-p", "-t", "t")

    def wait_for(self, text, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if text in self.screen():
                return True
            time.sleep(0.05)
        raise AssertionError("%r never appeared; screen:\n%s" % (text, self.screen()))

    def keys(self, *keys):
        self.run("send-keys", "-t", "t", *keys)

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


class TerminalSession(unittest.TestCase):
    """Runs the packed program in a tmux session, recording the terminal's
    mode before and after, and its status."""

    RUN_AS = "./prog"

    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name
        pack("say 'before'\n'@Pause'\nsay 'after'\nexit 5\n", self.dir)
        with open(os.path.join(self.dir, "session.sh"), "w") as f:
            f.write("trap true INT\nstty -g > mode.before\n%s\necho $? > status\n"
                    "stty -g > mode.after\necho DONE\nsleep 60\n" % self.RUN_AS)
        self.tmux = Tmux(self.dir, "sh session.sh")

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
        self.assertNotIn("after", self.tmux.screen())  # still waiting
        self.tmux.keys("q")  # one key, no Enter
        self.tmux.wait_for("DONE")
        screen = self.tmux.screen()
        self.assertIn("after", screen)
        self.assertNotIn(PROMPT + " q", screen)  # the key is not echoed
        self.assertEqual(self.read("status").strip(), "5")
        self.assertEqual(self.read("mode.after"), self.read("mode.before"))

    def test_interrupt_while_waiting_restores_the_terminal(self):
        self.tmux.wait_for(PROMPT)
        self.tmux.keys("C-c")
        self.tmux.wait_for("DONE")
        self.assertNotIn("after", self.tmux.screen())
        self.assertEqual(self.read("status").strip(), "130")
        self.assertEqual(self.read("mode.after"), self.read("mode.before"))

    def test_terminate_while_waiting_restores_the_terminal(self):
        self.tmux.wait_for(PROMPT)
        subprocess.run(["pkill", "-TERM", "-f", "^./prog$"], check=True)
        self.tmux.wait_for("DONE")
        self.assertEqual(self.read("status").strip(), "143")
        self.assertEqual(self.read("mode.after"), self.read("mode.before"))


@unittest.skipUnless(shutil.which("tmux"), "needs tmux")
class PauseIntoPipeTest(TerminalSession):
    """Typed at a terminal, but with the output going into a pipe."""

    RUN_AS = "./prog | cat"

    def test_does_not_wait(self):
        self.tmux.wait_for("DONE")  # no key sent
        screen = self.tmux.screen()
        self.assertIn("before\nafter", screen)
        self.assertNotIn(PROMPT, screen)
        self.assertEqual(self.read("mode.after"), self.read("mode.before"))


if __name__ == "__main__":
    unittest.main()
