"""Host commands of a packed program against the same program under regina:
the queue filled by "| rxqueue", RC, the ERROR and FAILURE conditions and
the trace line. Both run from another directory with no queue daemon, and
their standard output, standard error and exit status must agree byte for
byte."""
import os
import subprocess
import tempfile
import unittest

from packing import RXLAUNCH, RXPACK, interpreter, pack, run

QUEUES = r"""
'printf "a\nb\nc\n" | rxqueue'
say 'plain' rc queued()
'printf "d\ne\n" | rxqueue /LIFO'
'printf "f\n" | rxqueue /fifo'
push 'pushed'; queue 'queued'
say 'now' queued()
do queued(); parse pull line; say '['line']'; end
'printf "crlf\r\nbare\rlast" | rxqueue'
'printf "x\ny\n" >LIFO'
'printf "z\n" >FIFO'
'exit 4 | rxqueue'
say 'rc' rc queued()
'LIFO> sort -r | rxqueue'
do queued(); parse pull line; say '['line']'; end
'echo shown | rxqueuex 2>/dev/null'
say 'not the filter' rc queued()
'echo out; echo err >&2 | rxqueue'
say 'stderr passes' rc queued(); pull line; say line
'head -c 100000 /dev/zero | tr "\0" x; printf "\r\nend" | rxqueue'
parse pull long; parse pull end
say 'a line longer than a read' length(long) verify(long, 'x') end queued()
"""

NAMED_QUEUE = r"""
say rxqueue('create', 'WORK')
'echo to session | rxqueue'
say rxqueue('set', 'WORK') queued()
'echo one | rxqueue'
'echo two | rxqueue /lifo'
'echo three | rxqueue SESSION /LIFO'
'echo four | rxqueue other'
say 'work' queued()
do queued(); parse pull line; say '['line']'; end
call rxqueue 'set', 'SESSION'
say 'session' queued()
parse pull line; say '['line']'
"""

CONDITIONS = r"""
call on error name caught
call on failure name caught
'exit 3'
say 'after exit 3:' rc
'true'
say 'after true:' rc
'no-such-command-here'
say 'not found:' rc
'kill -9 $$'
say 'killed:' rc
call off failure
'kill -9 $$'
say 'failure as error:' rc
call off error
'exit 5'
say 'untrapped:' rc
signal on error
'exit 6'
say 'not reached'
exit 1
caught:
  say condition('C') condition('D') rc sigl
  return
error:
  say 'signalled' condition('C') rc sigl
  exit rc + 10
"""

# The condition's description is the command without its queue redirection.
REDIRECTED = r"""
call on error name caught
call on failure name caught
'ls /no-such-dir 2>/dev/null | rxqueue'
'ls /no-such-dir 2>/dev/null|RXQUEUE name /lifo'
'ls /no-such-dir 2>/dev/null >FIFO'
'ls /no-such-dir 2>/dev/null >LIFO'
'LIFO> ls /no-such-dir 2>/dev/null'
'FIFO> ls /no-such-dir 2>/dev/null >LIFO'
'kill -9 $$ | rxqueue'
x = 'ls /no-such-dir 2>/dev/null | rxqueue'
do 2; x; end
say x queued()
exit
caught:
  say condition('C') rc '['condition('D')']'
  return
"""

TRACED = r"""
say 'before'
'echo from the shell'
'exit 3'
say rc
'kill -9 $$'
trace c
'exit 3'
'true'
'no-such-command-here'
trace e
'exit 2'
'exit 0'
trace o
'exit 7'
address system 'exit 8'
trace n
exit rc
"""

# ADDRESS SYSTEM keeps the interpreter's own handling, WITH included.
SYSTEM = r"""
address system 'echo hi; echo there' with output stem out.
say rc out.0 out.1 out.2
address system 'echo sys | rxqueue'
parse pull line; say line queued()
address system 'exit 3'
say rc
"""


class SameAsReginaTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name
        self.elsewhere = os.path.join(self.dir, "elsewhere")
        os.mkdir(self.elsewhere)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("RXQUEUE", "RXSTACK", "REGINA_MACROS", "REGINA_OPTIONS")}

    def tearDown(self):
        self._dir.cleanup()

    def both(self, name, source):
        program = os.path.join(self.dir, name + ".rex")
        with open(program, "w") as f:
            f.write(source)
        packed = os.path.join(self.dir, name)
        # With its source, a packed program's trace shows the clause too.
        subprocess.run([RXPACK, "--launcher", RXLAUNCH, "--with-source", "-o", packed, program],
                       check=True)
        results = [run(argv, cwd=self.elsewhere, env=self.env)
                   for argv in (["regina", program], [packed])]
        return [(r.stdout, r.stderr, r.returncode) for r in results]

    def check(self, name, source):
        interpreted, packed = self.both(name, source)
        self.assertEqual(packed, interpreted)
        return packed

    def test_rxqueue_fills_the_programs_queue(self):
        out, err, status = self.check("queues", QUEUES)
        self.assertIn(b"[pushed]\n[e]\n[d]\n[a]\n", out)  # not "Error connecting ..."
        # The normal trace of 3.9.5 shows no RC of a command that ends with
        # an error (a positive RC), only of one that fails.
        ended = b"err\n" if interpreter() != "3.6" else b"+++ RC=127 +++\nerr\n"
        self.assertTrue(err.endswith(ended), err)
        self.assertEqual(status, 0)

    def test_named_queue(self):
        out, _, _ = self.check("named", NAMED_QUEUE)
        self.assertIn(b"work 4", out)

    def test_rc_and_conditions(self):
        out, err, status = self.check("conditions", CONDITIONS)
        self.assertIn(b"FAILURE kill -9 $$ -9", out)
        self.assertIn(b"ERROR no-such-command-here 127", out)
        self.assertIn(b"not found", err)
        self.assertEqual(status, 16)

    def test_condition_description_of_a_redirected_command(self):
        out, _, _ = self.check("redirected", REDIRECTED)
        self.assertIn(b"ERROR 2 [ls /no-such-dir 2>/dev/null ]\n", out)
        self.assertIn(b"ERROR 2 [ ls /no-such-dir 2>/dev/null]\n", out)

    def test_traced_commands(self):
        _, err, status = self.check("traced", TRACED)
        if interpreter() == "3.6":
            self.assertIn(b"*-* 'exit 3'\n       +++ RC=3 +++\n", err)
        else:  # 3.9.5: TRACE C shows the command without its RC, TRACE E the RC
            self.assertIn(b"*-* 'exit 3'\n     9 *-* 'true'\n", err)
            self.assertIn(b"*-* 'exit 2'\n       +++ RC=2 +++\n", err)
        self.assertIn(b"+++ RC=-9 +++", err)
        self.assertNotIn(b"RC=7", err)
        self.assertEqual(status, 8)

    def test_address_system_is_the_interpreters(self):
        out, _, _ = self.check("system", SYSTEM)
        self.assertEqual(out, b"0 2 hi there\nsys 0\n3\n")


class DeviationsTest(unittest.TestCase):
    """Where a packed program's CMD does not follow the interpreter, on purpose."""

    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name

    def tearDown(self):
        self._dir.cleanup()

    def run_packed(self, source):
        return run([pack(source, self.dir)])

    def test_signal_is_named_in_rc(self):
        # regina answers -9 for whatever signal ended the command.
        result = self.run_packed("call on failure\n'kill -15 $$'\nexit\nfailure: say rc; return\n")
        self.assertEqual(result.stdout, b"-15\n")

    def test_command_with_a_nul_is_not_run(self):
        # regina runs the command cut at the NUL.
        result = self.run_packed("call on failure\n'echo a' || '00'x || '; echo b'\nsay 'rc' rc\n"
                                 "exit\nfailure: say 'FAILURE'; return\n")
        self.assertEqual(result.stdout, b"FAILURE\nrc -1\n")

    def test_command_too_long_for_one_argument_is_a_failure(self):
        # regina answers 127 and ERROR, as for a command that is not there.
        # Linux takes up to 32 pages, the closing NUL included; with "| rxqueue"
        # cut off, the longest command that runs is that long again.
        program = ("call on failure\ncall on error\nn = {}\n"
                   "': 'copies('x', n - 3)\nsay 'rc' rc\n"
                   "': 'copies('x', n - 4) '| rxqueue'\nsay 'rc' rc queued()\n"
                   "': 'copies('x', n - 2)\nsay 'rc' rc\n"
                   "'echo a | rxqueue; : 'copies('x', n)\nsay 'rc' rc queued()\nexit\n"
                   "failure: say 'FAILURE'; return\nerror: say 'ERROR'; return\n")
        result = self.run_packed(program.format(32 * os.sysconf("SC_PAGE_SIZE")))
        self.assertEqual(result.stdout,
                         b"rc 0\nrc 0 0\nFAILURE\nrc -1\nFAILURE\nrc -1 0\n")

    def test_unknown_function_runs_as_a_command_without_the_shell(self):
        # regina runs it through the shell, and goes on with '' when the
        # shell finds no such command.
        result = self.run_packed("say 'echo'('$HOME  a')\nsay 'no-such-command-q'()\n")
        self.assertEqual(result.stdout, b"$HOME a\n")
        self.assertIn(b'Error 43.1: Could not find routine "no-such-command-q"', result.stderr)
        self.assertEqual(result.returncode, 256 - 43)

    def test_address_cmd_takes_no_with(self):
        result = self.run_packed("address cmd 'echo shown' with output stem out.\n"
                                 "say symbol('out.0')\n")
        self.assertEqual(result.stdout, b"shown\nLIT\n")


if __name__ == "__main__":
    unittest.main()
