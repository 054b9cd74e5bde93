"""Runs one REXX program under `regina` (with its regutil library) and
packed with rxpack, and compares what the two print, line by line.

    differ.py REGINA BUILD PROGRAM.rex WORKDIR
    differ.py --expected OUTPUT BUILD PROGRAM.rex WORKDIR

The second form is for the places where the library deliberately answers
otherwise than regutil: the program runs packed only, and what it prints
must be the file OUTPUT (after the same replacements).

Each run starts in a fresh directory holding the same fixture tree (see
make_fixture), with TZ=UTC and standard input from /dev/null. The packed
program is written to another directory than the one it runs in. Before
the comparison, both outputs have the run directory replaced by <DIR> and
the program's own path by <PROG>; a program adds its own replacements
with comment lines of the form

    /* normalise: REGEX => TEXT */

(Python regular expressions, applied to standard output and standard error
in the order given). A time stamp of the form yyyy-mm-dd hh:mm:ss that
falls within the run itself (the access time of a file the program just
read, say) is replaced by <NOW>, since the two runs may straddle a second.
Standard output, standard error and the exit status
must all agree.
"""
import calendar
import difflib
import os
import re
import shutil
import subprocess
import sys
import time

STAMP = re.compile(r"\b(\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d)\b")


def stamps_of_the_run(started, ended):
    def replace(match):
        y, mo, d, h, mi, s = (int(g) for g in match.groups())
        try:
            when = calendar.timegm((y, mo, d, h, mi, s, 0, 0, 0))  # the runs' TZ is UTC
        except (OverflowError, ValueError):
            return match.group(0)
        return "<NOW>" if started - 2 <= when <= ended + 2 else match.group(0)
    return replace

FIXTURE_TIME = 981173106  # 2001-02-03 04:05:06 UTC

# path -> contents (None for a directory); parents come before children.
FIXTURE = [
    ("tree", None),
    ("tree/alpha.txt", b"alpha one\nBeta two\ngamma three\nALPHA four\n"),
    ("tree/beta.rex", b"/* rexx */\nsay 'beta'\n"),
    ("tree/Gamma.TXT", b""),
    ("tree/sub", None),
    ("tree/sub/inner.txt", b"inner alpha\nno match\n"),
    ("tree/sub/deeper", None),
    ("tree/sub/deeper/deep.dat", b"x" * 1000),
    ("tree/empty", None),
    ("tree/readonly.txt", b"read only\n"),
]


def make_fixture(root):
    for path, contents in FIXTURE:
        full = os.path.join(root, path)
        if contents is None:
            os.mkdir(full)
        else:
            with open(full, "wb") as f:
                f.write(contents)
    os.chmod(os.path.join(root, "tree/readonly.txt"), 0o444)
    for path, _ in reversed(FIXTURE):  # children first: a directory's time last
        os.utime(os.path.join(root, path), (FIXTURE_TIME, FIXTURE_TIME))


def replacements(program):
    rules = []
    with open(program, encoding="latin-1") as f:
        for line in f:
            m = re.match(r"\s*/\*\s*normalise:\s*(.*?)\s*=>\s*(.*?)\s*\*/\s*$", line)
            if m:
                rules.append((re.compile(m.group(1)), m.group(2)))
    return rules


def run(argv, cwd, names, rules):
    # A terminal type regutil knows: without one (as under env -i or cron)
    # its SysCls fails and its SysCurPos ends the program with SIGSEGV.
    env = dict(os.environ, TZ="UTC", TERM="xterm")
    started = time.time()
    proc = subprocess.run(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=60)
    now = stamps_of_the_run(started, time.time())
    def clean(data):
        text = data.decode("latin-1")
        for name, token in names:
            text = text.replace(name, token)
        for pattern, text_for in rules:
            text = pattern.sub(text_for, text)
        return STAMP.sub(now, text).splitlines()
    return clean(proc.stdout), clean(proc.stderr), proc.returncode


def fresh(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def main():
    if sys.argv[1] == "--expected":
        expected_file, build, program, work = sys.argv[2:6]
    else:
        expected_file = None
        regina, build, program, work = sys.argv[1:5]
    program = os.path.abspath(program)
    rules = replacements(program)
    oracle_dir = fresh(os.path.join(work, "regina"))
    packed_dir = fresh(os.path.join(work, "packed"))
    exe_dir = fresh(os.path.join(work, "exe"))
    exe = os.path.join(exe_dir, os.path.splitext(os.path.basename(program))[0])
    subprocess.run([os.path.join(build, "rxpack"), "-o", exe, program], check=True,
                   cwd=exe_dir)
    make_fixture(packed_dir)
    if expected_file:
        with open(expected_file, encoding="latin-1") as f:
            expected = (f.read().splitlines(), [], 0)
    else:
        make_fixture(oracle_dir)
        expected = run([regina, program], oracle_dir,
                       [(program, "<PROG>"), (oracle_dir, "<DIR>")], rules)
    actual = run([exe], packed_dir, [(exe, "<PROG>"), (packed_dir, "<DIR>")], rules)
    failed = False
    for what, want, got in zip(("stdout", "stderr"), expected[:2], actual[:2]):
        if want != got:
            failed = True
            oracle = "expected" if expected_file else "regina"
            print(f"{what} differs (--- {oracle}, +++ packed):")
            sys.stdout.writelines(line + "\n" for line in difflib.unified_diff(
                want, got, oracle, "packed", lineterm="", n=2))
    if expected[2] != actual[2]:
        failed = True
        print(f"exit status differs: expected {expected[2]}, packed {actual[2]}")
    if not expected[0]:
        failed = True
        print("nothing to compare: the expected output is empty")
    print(f"{os.path.basename(program)}: {len(expected[0])} lines",
          "differ" if failed else "agree")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
