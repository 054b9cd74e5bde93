"""Host commands of a packed program against the same program under regina:
the queue filled by "| rxqueue", RC, the ERROR and FAILURE conditions and
the trace line, commands called as functions, WITH redirection. Both run
from another directory with no queue daemon, and their standard output,
standard error and exit status must agree byte for byte. A packed program
starts in SYSTEM, as under regina; one packed with --address CMD in the
launcher's own CMD, which runs the same commands as regina's SYSTEM does."""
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


# Commands called as functions go through the shell; a missing one, or a
# file on PATH that is not executable, is the shell's answer and "".
FUNCTIONS = r"""
say 'ls'('*.rexx')
say '['"no-such-command-q"()']' rc
say '['"not-runnable"()']' rc
say 'echo'('$HOME' 'a') 'printf'("'%s|'", 'b c')
"""

# Every environment name regina knows, with WITH redirection to stems and
# streams; a module leaves them all as they were.
ENVIRONMENTS = r"""
i.0 = 2; i.1 = 'line one'; i.2 = 'line two'
address cmd 'sort -r' with input stem i. output stem o.
say address() rc o.0 o.1 o.2
address path 'tr a-z A-Z' with input stem i. output stem p. error stem e.
say rc p.0 p.1 e.0
address command 'ls /no-such-dir' with output stem q. error stem e.
say rc q.0 e.0
address system 'cat; echo $0 >&2' with input stem i. output stream 'out.txt' error stem e.
say rc linein('out.txt') e.0 e.1
call stream 'out.txt', 'c', 'close'
address environment 'echo env'
say module(1) address()
address cmd 'echo no shell $HOME'
say rc module(2)
'exit 4'
say rc
address cmd
say address() module(3)
address system 'exit 5'
say rc
"""

# ADDRESS REGINA and REXX run a program with the packed file's own
# interpreter: the program itself, a file, with WITH redirection too.
REXX = r"""
parse source . . me
parse arg a
if a = 'child' then do
  say 'child running' address()
  exit 5
end
address regina me 'child'
say 'rc' rc
address rexx './other.rex x y'
say 'rc' rc
address regina './other.rex q' with output stem o.
say 'rc' rc o.0 o.1
exit 0
"""

MODULE = r"""
'exit 2'
parse arg n
return n address() rc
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

    def both(self, name, source, options=(), modules=(), env=None):
        program = os.path.join(self.dir, name + ".rex")
        with open(program, "w") as f:
            f.write(source)
        packed = os.path.join(self.dir, name)
        # With its source, a packed program's trace shows the clause too.
        subprocess.run([RXPACK, "--launcher", RXLAUNCH, "--with-source", *options, "-o", packed,
                        program, *modules], check=True, stderr=subprocess.DEVNULL)
        results = [run(argv, cwd=self.elsewhere, env=env or self.env)
                   for argv in (["regina", program], [packed])]
        return [(r.stdout, r.stderr, r.returncode) for r in results]

    def check(self, name, source):
        """Compares in SYSTEM, and in the launcher's CMD."""
        interpreted, packed = self.both(name, source)
        self.assertEqual(packed, interpreted)
        interpreted, in_cmd = self.both(name, source, ["--address", "CMD"])
        self.assertEqual(in_cmd, interpreted)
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

    def test_commands_as_functions(self):
        bin_dir = os.path.join(self.dir, "bin")
        os.mkdir(bin_dir)
        with open(os.path.join(bin_dir, "not-runnable"), "w") as f:
            f.write("echo never\n")
        for name in ("a.rexx", "b.rexx"):
            open(os.path.join(self.elsewhere, name), "w").close()
        env = dict(self.env, PATH=bin_dir + ":" + self.env["PATH"])
        interpreted, packed = self.both("functions", FUNCTIONS, env=env)
        self.assertEqual(packed, interpreted)
        out, err, _ = packed
        self.assertEqual(out, b"a.rexx b.rexx\n[] 127\n[] 127\n/root a b|c|\n"
                         .replace(b"/root", os.environ["HOME"].encode()))
        self.assertIn(b"no-such-command-q: not found", err)
        self.assertIn(b"Permission denied", err)

    def test_address_regina_runs_the_program_with_its_own_interpreter(self):
        with open(os.path.join(self.elsewhere, "other.rex"), "w") as f:
            f.write("parse arg x\nsay 'other' x\nexit 7\n")
        out, _, status = self.check("rexx", REXX)
        self.assertEqual((out, status),
                         (b"child running SYSTEM\nrc 5\nother x y\nrc 7\nrc 7 1 other q\n", 0))
        # With no interpreter installed, and a bundled module run the same way.
        child = os.path.join(self.dir, "CHILD.rex")
        with open(child, "w") as f:
            f.write("parse arg x\nsay 'module' x\nexit 9\n")
        packed = os.path.join(self.dir, "rexx")

        def pack_with_child():
            subprocess.run([RXPACK, "--launcher", RXLAUNCH, "--force", "-o", packed,
                            os.path.join(self.dir, "rexx.rex"), child], check=True,
                           stderr=subprocess.DEVNULL)

        pack_with_child()
        alone = run([packed], cwd=self.elsewhere, env={"PATH": "/nonexistent"})
        self.assertEqual(alone.stdout, out)
        module = run([packed, "x"], cwd=self.elsewhere, env={"PATH": "/nonexistent"})
        self.assertEqual(module.returncode, 0)
        with_module = REXX.replace("address regina me 'child'", "address regina 'CHILD.rex z'")
        with open(os.path.join(self.dir, "rexx.rex"), "w") as f:
            f.write(with_module)
        pack_with_child()
        ran = run([packed], cwd=self.elsewhere, env={"PATH": "/nonexistent"})
        self.assertTrue(ran.stdout.startswith(b"module z\nrc 9\n"), ran.stdout)

    def test_every_environment_as_reginas_and_a_module_keeps_them(self):
        module = os.path.join(self.dir, "MODULE.rex")  # as regina looks for it
        with open(module, "w") as f:
            f.write(MODULE)
        env = dict(self.env, REGINA_MACROS=self.dir)
        interpreted, packed = self.both("environments", ENVIRONMENTS, modules=[module], env=env)
        self.assertEqual(packed, interpreted)
        self.assertTrue(packed[0].startswith(
            b"SYSTEM 0 2 line two line one\n0 2 LINE ONE 0\n2 0 1\n0 line one 1 sh\nenv\n"
            b"1 SYSTEM 2 SYSTEM\n"), packed[0])


class DeviationsTest(unittest.TestCase):
    """Where the launcher's CMD (a program packed with --address CMD) does not
    follow the interpreter's SYSTEM, on purpose."""

    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name

    def tearDown(self):
        self._dir.cleanup()

    def run_packed(self, source):
        return run([pack(source, self.dir, options=["--address", "CMD"])])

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
