"""A terminal for tests: a tmux server of the test's own, on a socket in the
test's scratch directory, with one pane that runs a shell script there."""
import os
import subprocess
import time


class Timeout(AssertionError):
    pass


def wait_until(condition, what, timeout=10):
    """Polls |condition| until it answers true; after |timeout| seconds
    raises Timeout, saying that |what| did not come."""
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise Timeout(f"{what} did not come within {timeout} seconds")
        time.sleep(0.05)


class Pane:
    def __init__(self, work, script, rows=30, columns=100):
        self.work = work
        self.rows = rows
        self._socket = os.path.join(work, "tmux.sock")
        self._config = os.path.join(work, "tmux.conf")
        with open(self._config, "w") as f:
            f.write("set -g status off\n")
        path = os.path.join(work, "pane.sh")
        with open(path, "w") as f:
            f.write(script)
        self.tmux("new-session", "-d", "-x", columns, "-y", rows, "-c", work, "sh", path)

    def tmux(self, *args):
        command = ["tmux", "-f", self._config, "-S", self._socket, *map(str, args)]
        return subprocess.run(command, check=True, capture_output=True, text=True).stdout

    def text(self):
        """What the pane shows, as one text."""
        return self.tmux("capture-pane", "-p")

    def lines(self):
        """What the pane shows, row by row, trailing blanks dropped."""
        return [row.rstrip() for row in self.text().split("\n")[:self.rows]]

    def wait_for(self, text, timeout=10):
        """Waits until the pane shows |text|; the failure shows the screen."""
        try:
            wait_until(lambda: text in self.text(), repr(text), timeout)
        except Timeout as failure:
            raise Timeout(f"{failure}; screen:\n{self.text()}") from None

    def keys(self, *keys):
        self.tmux("send-keys", *keys)

    def close(self):
        subprocess.run(["tmux", "-S", self._socket, "kill-server"], capture_output=True)
