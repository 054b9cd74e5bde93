"""The three measurements every benchmark here makes of a command.

Instructions come from callgrind and repeat exactly from run to run; wall
times come from hyperfine and move with the machine's load, so they are only
compared with times taken in the same hyperfine run. Every command runs with
standard input and output on /dev/null and in the same small environment:
the C library's start-up reads every environment variable, so a fixed
environment keeps the counts comparable between machines and shells.
"""
import json
import os
import re
import shlex
import subprocess
import tempfile

ENV = {"PATH": "/usr/bin:/bin", "TZ": "UTC", "LC_ALL": "C"}


class Failure(Exception):
    """A command that a benchmark depends on did not run as it must."""


def output(argv):
    """What |argv| writes on standard output; it must end well and write
    nothing on standard error."""
    run = subprocess.run(argv, env=ENV, stdin=subprocess.DEVNULL, capture_output=True)
    if run.returncode != 0 or run.stderr:
        raise Failure(f"{' '.join(argv)}: status {run.returncode}\n{run.stderr.decode()}")
    return run.stdout


def instructions(argv, env=None):
    """Instructions executed by |argv|, start-up and exit included; |env| adds
    to the fixed environment."""
    run = subprocess.run(
        ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *argv],
        env={**ENV, **(env or {})}, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE, text=True)
    found = re.search(r"Collected : (\d+)", run.stderr)
    if run.returncode != 0 or not found:
        raise Failure(f"callgrind on {shlex.join(argv)}: status {run.returncode}\n{run.stderr}")
    return int(found.group(1))


def times(commands, runs, warmup=20, prepare=None):
    """Wall times of each argv in |commands|, all in one hyperfine run:
    a list of dicts with the median, mean, min and stddev in seconds, and
    "cpu": the mean of user and system time, which a busy machine moves
    less than it moves the wall time.
    |prepare|, an argv, runs before every timed run."""
    with tempfile.TemporaryDirectory() as work:
        export = os.path.join(work, "times.json")
        run = subprocess.run(
            ["hyperfine", "-N", "--style", "none", "--warmup", str(warmup), "--runs", str(runs),
             *(["--prepare", shlex.join(prepare)] if prepare else []),
             "--export-json", export, *[shlex.join(argv) for argv in commands]],
            env=ENV, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            raise Failure(f"hyperfine: status {run.returncode}\n{run.stderr}")
        with open(export) as f:
            results = json.load(f)["results"]
    return [{**{k: r[k] for k in ("median", "mean", "min", "stddev")},
             "cpu": r["user"] + r["system"]} for r in results]


def verdict(ok):
    return "met" if ok else "**not met**"


def peak_kib(argv):
    """Peak resident memory of |argv| in KiB, as the kernel counts it."""
    run = subprocess.run(["/usr/bin/time", "-f", "%M", *argv], env=ENV,
                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        raise Failure(f"{shlex.join(argv)}: status {run.returncode}\n{run.stderr}")
    return int(run.stderr.split()[-1])


def compare(rows, runs):
    """Measures each (label, argv) of |rows| and returns markdown table lines,
    every figure also as a ratio to the first row."""
    counts = [instructions(argv) for _, argv in rows]
    walls = times([argv for _, argv in rows], runs)
    lines = ["| program | instructions | × | median ms | × | min ms | × |",
             "|---|---:|---:|---:|---:|---:|---:|"]
    for (label, _), count, wall in zip(rows, counts, walls):
        lines.append(
            f"| {label} | {count:,} | {count / counts[0]:.2f} "
            f"| {wall['median'] * 1e3:.3f} | {wall['median'] / walls[0]['median']:.2f} "
            f"| {wall['min'] * 1e3:.3f} | {wall['min'] / walls[0]['min']:.2f} |")
    return lines, counts, walls


def against_baseline(baseline, candidate, runs):
    """Measures (label, argv) |candidate| between two runs of |baseline|, so
    that a change of the machine's load during the run falls on both sides.
    Returns the table lines, the candidate's median wall time over the mean
    of the baseline's two, and its instructions over the baseline's."""
    again = (baseline[0] + ", again", baseline[1])
    lines, counts, walls = compare([baseline, candidate, again], runs)
    ratio = walls[1]["median"] / ((walls[0]["median"] + walls[2]["median"]) / 2)
    return lines, ratio, counts[1] / counts[0]
