"""Several packed programs at once on one INI file and on one named mutex:
nothing lost, no mutex owned twice. Each run is bounded in time."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "launcher"))
from packing import pack  # noqa: E402

LOAD = "call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'\ncall SysLoadFuncs\n"


def run_all(argvs, cwd, timeout=60):
    """Starts every argv at once; their (returncode, stdout, stderr)."""
    procs = [subprocess.Popen(argv, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
             for argv in argvs]
    deadline = time.monotonic() + timeout
    results = []
    try:
        for proc in procs:
            out, err = proc.communicate(timeout=max(1, deadline - time.monotonic()))
            results.append((proc.returncode, out, err))
    finally:
        for proc in procs:
            proc.kill()
            proc.wait()
    return results


class Scratch(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name
        self.addCleanup(self._dir.cleanup)


class IniTest(Scratch):
    WRITER = LOAD + """parse arg me count
do i = 1 to count
  if SysIni('shared.ini', 'W'me, 'k'i, i) \\= '' then say 'failed' i
end
"""
    # Keys are only ever added: a reader that sees fewer than before saw a
    # key lost or a file half written.
    READER = LOAD + """parse arg count
seen = 0
call time 'R'
do until seen = count | time('E') > 30
  if SysIni('shared.ini', 'ALL:', 'apps') = 'ERROR:' then iterate
  total = 0
  do a = 1 to apps.0
    call SysIni 'shared.ini', apps.a, 'ALL:', 'keys'
    total = total + keys.0
  end
  if total < seen then say 'went back from' seen 'to' total
  seen = total
end
"""

    def test_writers_lose_no_key_and_readers_see_no_half_file(self):
        writers, keys = 4, 150
        writer = pack(self.WRITER, self.dir, "writer")
        reader = pack(self.READER, self.dir, "reader")
        argvs = [[writer, str(n), str(keys)] for n in range(writers)]
        argvs += [[reader, str(writers * keys)]] * 2
        results = run_all(argvs, self.dir)
        self.assertEqual(results, [(0, b"", b"")] * len(argvs))
        with open(os.path.join(self.dir, "shared.ini")) as f:
            lines = f.read().splitlines()
        self.assertEqual(len([line for line in lines if "=" in line]), writers * keys)
        self.assertEqual(sorted(os.listdir(self.dir)),
                         ["reader", "reader.rex", "shared.ini", "writer", "writer.rex"])


class MutexTest(Scratch):
    # Each turn opens the name afresh, tries the mutex without waiting (so
    # that no program holds the name open while it waits) and closes it, so
    # that the name's last user often closes it while another opens it. A
    # second program inside finds the directory there.
    PROGRAM = LOAD + """parse arg name turns
do turns
  m = SysCreateMutexSem(name)
  if SysRequestMutexSem(m, 0) = 0 then do
    if SysMkDir('inside') \\= 0 then say 'two inside'
    call SysSleep 0.001
    call SysRmDir 'inside'
    call SysReleaseMutexSem m
  end
  call SysCloseMutexSem m
end
"""

    def test_one_owner_at_a_time_while_the_name_comes_and_goes(self):
        name = "tempus-test-load-%d" % os.getpid()
        exe = pack(self.PROGRAM, self.dir)
        argvs = [[exe, name, "300"]] * 16
        self.assertEqual(run_all(argvs, self.dir, timeout=120), [(0, b"", b"")] * len(argvs))
        if os.path.isdir("/dev/shm"):  # the last to close removed the name
            hex_name = name.upper().encode().hex()
            self.assertEqual([n for n in os.listdir("/dev/shm") if n.endswith(hex_name)], [])


if __name__ == "__main__":
    unittest.main()
