"""Commands run with the clock that libfaketime fixes, through the faketime
wrapper and never by preloading the library alone.

libfaketime keeps a semaphore and a shared memory object in /dev/shm named
after the process that creates them (faketime_shm_PID, sem.faketime_sem_PID).
The wrapper creates the pair, hands it to every process below it
(FAKETIME_SHARED) and removes it when its command ends. A process that
preloads the library without the wrapper creates a pair of its own and never
removes it, and neither does a wrapper that is killed: a later wrapper that
gets the same process id then fails with "faketime: sem_open: File exists".
So at a timeout the wrapper's command is killed, not the wrapper, which then
ends and cleans up as usual. A wrapper that meets what another run left
fails before it starts its command: it is tried again, with another id."""
import os
import shutil
import signal
import subprocess

WRAPPER = shutil.which("faketime")


def run(clock, argv, timeout=None, input=None, capture_output=False, **kwargs):
    """subprocess.run(|argv|, ...) with FAKETIME set to |clock| as it is
    ("YYYY-MM-DD hh:mm:ss" stands still, "@YYYY-MM-DD hh:mm:ss" starts there)
    and libfaketime preloaded, by the wrapper."""
    if capture_output:
        kwargs["stdout"] = kwargs["stderr"] = subprocess.PIPE
    if input is not None:
        kwargs["stdin"] = subprocess.PIPE
    env = dict(kwargs.pop("env", None) or os.environ)
    for name in ("LD_PRELOAD", "FAKETIME", "FAKETIME_SHARED"):
        env.pop(name, None)  # the wrapper sets them, and warns when they are there already
    argv = [WRAPPER, "-f", clock, *argv]
    for _ in range(5):
        ran = _run(argv, env, timeout, input, kwargs)
        if ran.returncode == 0 or not _met_a_leftover(ran.stderr):
            break
    return ran


def _met_a_leftover(stderr):
    said = b"faketime: sem_open: File exists"
    return stderr is not None and stderr.startswith(said if isinstance(stderr, bytes) else said.decode())


def _run(argv, env, timeout, input, kwargs):
    with subprocess.Popen(argv, env=env, **kwargs) as process:
        try:
            out, err = process.communicate(input, timeout=timeout)
        except subprocess.TimeoutExpired:
            kill_below(process.pid)
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
            raise
    return subprocess.CompletedProcess(argv, process.returncode, out, err)


def kill_below(pid):
    """Kills every process below |pid|, and not |pid| itself."""
    below, look = [], [pid]
    while look:
        parent = look.pop()
        try:
            with open("/proc/%d/task/%d/children" % (parent, parent)) as f:
                children = [int(c) for c in f.read().split()]
        except OSError:
            continue
        below += children
        look += children
    for child in below:
        try:
            os.kill(child, signal.SIGKILL)
        except ProcessLookupError:
            pass
