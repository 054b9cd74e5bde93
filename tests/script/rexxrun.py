"""Runs calls of Tempus through evaluate.rex with the package appended.

A call is a tuple (option, first, second); None stands for an omitted
argument. run_calls returns the results, the standard error text and the
exit status of the interpreter.
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))


def _field(value):
    return "." if value is None else "=" + value.encode("latin-1").hex().upper()


def build_program(package, workdir, name="evaluate_all.rex"):
    """Writes evaluate.rex followed by the package into workdir."""
    os.makedirs(workdir, exist_ok=True)
    program = os.path.join(workdir, name)
    with open(program, "wb") as out:
        for part in (os.path.join(HERE, "evaluate.rex"), package):
            with open(part, "rb") as f:
                out.write(f.read())
    return program


def run_calls(regina, package, workdir, calls, stem="calls"):
    program = build_program(package, workdir)
    case_file = os.path.join(workdir, stem + ".txt")
    with open(case_file, "w", encoding="ascii") as f:
        for call in calls:
            f.write(" ".join(_field(v) for v in call) + "\n")
    proc = subprocess.run([regina, program, case_file], capture_output=True)
    lines = proc.stdout.decode("ascii", "replace").splitlines()
    try:
        results = [bytes.fromhex(line).decode("latin-1") for line in lines]
    except ValueError:
        raise SystemExit("not a result line in the output:\n" + proc.stdout.decode("latin-1")[:2000])
    return results, proc.stderr.decode("latin-1"), proc.returncode
