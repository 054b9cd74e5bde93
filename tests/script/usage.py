"""The two ways a user's program uses Tempus.

1. Appended: the user's program, ending with EXIT, followed by the package.
2. External function: the program alone, the package found on the
   interpreter's search path. Written as a symbol, Tempus is the name TEMPUS,
   and the file is looked for as TEMPUS, TEMPUS.rexx, TEMPUS.rex, TEMPUS.cmd
   or TEMPUS.rx in each REGINA_MACROS directory, then (with an extension
   only) in each PATH directory. A quoted lower-case name, 'tempus'(...),
   finds tempus.rex.

Also: the package file run as a command says what it is and fails.

usage: usage.py REGINA PACKAGE WORKDIR
"""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
USER = os.path.join(HERE, "user_program.rex")
WANT = "19880601\nJanuary 9, 2001\n01 Jun 1988\n01/01/2000\n0\n"


def run(regina, program, workdir, **env):
    environ = {k: v for k, v in os.environ.items() if k != "REGINA_MACROS"}
    environ.update(env)
    return subprocess.run([regina, program], capture_output=True, text=True,
                          env=environ, cwd=workdir)


def place(package, directory, name):
    os.makedirs(directory, exist_ok=True)
    shutil.copyfile(package, os.path.join(directory, name))
    return directory


def main():
    regina, package, workdir = sys.argv[1:4]
    workdir = os.path.abspath(workdir)
    os.makedirs(workdir, exist_ok=True)
    failures = []
    checked = []

    def check(name, proc, stdout, status=0, stderr_has=None):
        checked.append(name)
        if stderr_has is None:
            stderr_ok = proc.stderr == ""
        else:
            stderr_ok = stderr_has in proc.stderr
        if proc.stdout != stdout or proc.returncode != status or not stderr_ok:
            failures.append("%s: stdout %r, status %d, stderr %r"
                            % (name, proc.stdout, proc.returncode, proc.stderr))

    appended = os.path.join(workdir, "appended.rex")
    with open(appended, "w") as out:
        out.write(open(USER).read() + open(package).read())
    check("appended", run(regina, appended, workdir), WANT)

    macros = place(package, os.path.join(workdir, "macros"), "TEMPUS.rex")
    check("REGINA_MACROS", run(regina, USER, workdir, REGINA_MACROS=macros), WANT)

    on_path = place(package, os.path.join(workdir, "path"), "TEMPUS.rex")
    check("PATH", run(regina, USER, workdir, PATH=on_path + os.pathsep + os.environ["PATH"]), WANT)

    lower = place(package, os.path.join(workdir, "lower"), "tempus.rex")
    quoted = os.path.join(workdir, "quoted.rex")
    with open(quoted, "w") as out:
        out.write("say 'tempus'('S', '6/1/88')\nexit\n")
    check("quoted lower-case name", run(regina, quoted, workdir, REGINA_MACROS=lower), "19880601\n")

    check("run as a command", run(regina, package, workdir), "", status=1,
          stderr_has="function package")

    for line in failures:
        print("FAIL", line)
    print("%d passed, %d failed" % (len(checked) - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
