#!/usr/bin/env python3
"""tempus at a terminal, run in a tmux server of its own.

  terminal.py screens TEMPUS EXPECTED
      With the clock fixed at the day that EXPECTED was written for, tempus
      shows five screens, each on a cleared screen; each of the first four
      ends in the pause prompt and waits until a key is sent. At the end the
      status is 0, standard error is empty and the terminal's mode (stty -g)
      is what it was before.

  terminal.py head TEMPUS
      `tempus | head -3` typed at the terminal ends by itself, without a key,
      and writes nothing on standard error. head starts reading a second
      late, as it may on a busy machine, so that tempus has written its first
      screen and reached the first pause before head closes the pipe.
"""
import os
import shlex
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from tmux_pane import Pane, Timeout, wait_until  # noqa: E402

DAY = "2026-12-22"                        # the day of the EXPECTED file
PROMPT = "Press any key to continue . . ."  # the pane drops its trailing blank
SCREENS = [(0, 22), (22, 39), (39, 56), (56, 72), (72, 88)]  # lines of each
ROWS, COLUMNS = 40, 100
HANG = 20     # seconds after which a screen that has not come counts as a hang
STILL = 1.0   # seconds that a pause must keep waiting before a key is sent


class Failure(Exception):
    pass


class Terminal:
    """A pane that runs a script in the scratch directory |work|; the script
    ends by touching the file "done"."""

    def __init__(self, work):
        self.work = work
        self.pane = None

    def start(self, script):
        self.pane = Pane(self.work, f"{script}\ntouch done\nexec sleep 600\n", ROWS, COLUMNS)

    def stop(self):
        if self.pane:
            self.pane.close()

    def lines(self):
        return self.pane.lines()

    def send_key(self):
        self.pane.keys("-l", "x")

    def file(self, name):
        path = os.path.join(self.work, name)
        if not os.path.exists(path):
            return None
        with open(path) as f:
            return f.read()

    def done(self):
        return self.file("done") is not None


def shows(pane, rows):
    """The pane holds exactly these rows from its top, blank below them."""
    return pane[:len(rows)] == rows and not any(pane[len(rows):])


def wait_for(what, test):
    try:
        wait_until(test, what, HANG)
    except Timeout as timeout:
        raise Failure(str(timeout)) from None


def describe(pane):
    last = max((i for i, row in enumerate(pane) if row), default=-1)
    return "\n".join(f"  |{row}" for row in pane[:last + 1])


def check_screens(term, tempus, expected):
    with open(expected) as f:
        lines = [line.rstrip("\n") for line in f]
    term.start(f"stty -g > mode.before\n"
               f"faketime '{DAY} 12:00:00' env TZ=UTC {shlex.quote(tempus)} 2> err\n"
               f"echo $? > status\n"
               f"stty -g > mode.after")
    for number, (first, last) in enumerate(SCREENS, 1):
        rows = lines[first:last]
        final = number == len(SCREENS)
        if not final:
            rows = rows + [PROMPT]
        try:
            if final:
                wait_for("the end of the run", term.done)
            wait_for(f"screen {number}", lambda: shows(term.lines(), rows))
        except Failure as failure:
            raise Failure(f"{failure}; the terminal shows:\n{describe(term.lines())}")
        if final:
            break
        time.sleep(STILL)
        if term.done() or not shows(term.lines(), rows):
            raise Failure(f"screen {number} did not wait for a key; the terminal shows:\n"
                          f"{describe(term.lines())}")
        term.send_key()
        print(f"screen {number}: cleared, prompt shown, waited for a key")
    print("screen 5: cleared, no prompt")

    problems = []
    if term.file("status").strip() != "0":
        problems.append(f"status {term.file('status').strip()}, expected 0")
    if term.file("err"):
        problems.append(f"standard error is not empty:\n{term.file('err')}")
    if term.file("mode.before") != term.file("mode.after"):
        problems.append(f"terminal mode changed: {term.file('mode.before').strip()}"
                        f" -> {term.file('mode.after').strip()}")
    if problems:
        raise Failure("\n".join(problems))
    print("status 0, standard error empty, terminal mode as before")


def check_head(term, tempus):
    term.start(f"{shlex.quote(tempus)} 2> err | {{ sleep 1; head -3; }}")
    try:
        wait_for("the end of tempus | head -3", term.done)
    except Failure as failure:
        raise Failure(f"{failure} (a pause waiting for a key?); the terminal shows:\n"
                      f"{describe(term.lines())}\nstandard error: {term.file('err')!r}")
    pane = term.lines()
    if not (pane[0].startswith("Testing Tempus functions...   Using: ")
            and shows(pane[1:], ["", "Testing NULL Function:"])):
        raise Failure(f"unexpected lines from head:\n{describe(pane)}")
    if term.file("err"):
        raise Failure(f"standard error is not empty:\n{term.file('err')}")
    print("tempus | head -3 at a terminal ended by itself, quietly")


def main():
    mode, tempus = sys.argv[1], os.path.abspath(sys.argv[2])
    if not os.access(tempus, os.X_OK):
        print(f"{tempus}: not built", file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory() as work:
        term = Terminal(work)
        try:
            if mode == "screens":
                check_screens(term, tempus, sys.argv[3])
            else:
                check_head(term, tempus)
        except Failure as failure:
            print(f"FAILED: {failure}")
            return 1
        finally:
            term.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
