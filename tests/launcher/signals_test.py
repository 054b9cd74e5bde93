"""SIGHUP, SIGINT and SIGTERM reach a packed program as they reach one that
regina runs: the HALT condition, raised at the next clause and described by
the signal's name, and without a handler Error 4."""
import os
import signal
import subprocess
import tempfile
import time
import unittest

from packing import pack

TRAPPED = r"""
call on halt name caught
say 'ready'
do forever; nop; end
caught: say 'halt' condition('D') condition('I'); exit 3
"""

UNTRAPPED = r"""
say 'ready'
do forever; nop; end
"""


def interrupted(argv, number):
    """Runs |argv| until it says it is ready, sends it signal |number|;
    returns its output, error lines without the line number, and status."""
    proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    proc.stdout.readline()
    time.sleep(0.2)
    proc.send_signal(number)
    out, err = proc.communicate(timeout=20)
    err = b"".join(line.split(b":", 1)[-1] for line in err.splitlines(True)
                   if line.startswith(b"Error"))
    return out, err, proc.returncode


class SignalsTest(unittest.TestCase):
    def test_as_under_regina(self):
        with tempfile.TemporaryDirectory() as directory:
            for name, source in (("trapped", TRAPPED), ("untrapped", UNTRAPPED)):
                packed = pack(source, directory, name)
                for number in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM):
                    with self.subTest(name, signal=number.name):
                        got = interrupted([packed], number)
                        self.assertEqual(got, interrupted(
                            ["regina", os.path.join(directory, name + ".rex")], number))
                        if name == "trapped":
                            self.assertEqual(got, (b"halt %s CALL\n" % number.name.encode(),
                                                   b"", 3))


if __name__ == "__main__":
    unittest.main()
