"""A command run through fixed_clock leaves nothing of libfaketime's in
/dev/shm: neither the processes below the wrapper, which share its pair
(two shells here, which end by _exit and so never run the library's own
clean-up), nor a wrapper whose command times out."""
import os
import subprocess
import tempfile
import time
import unittest

import fixed_clock


def left_behind(pids, since):
    """libfaketime's entries named after |pids| and made since |since|:
    an older one is another run's."""
    names = ["%s%d" % (prefix, pid) for pid in pids
             for prefix in ("faketime_shm_", "sem.faketime_sem_")]
    found = []
    for name in names:
        try:
            if os.stat("/dev/shm/" + name).st_mtime >= since:
                found.append(name)
        except FileNotFoundError:
            pass
    return found


@unittest.skipUnless(fixed_clock.WRAPPER, "needs faketime")
class FixedClockTest(unittest.TestCase):
    def test_the_clock_is_fixed_and_nothing_is_left(self):
        since = time.time() - 1
        ran = fixed_clock.run("2026-12-22 12:00:00",
                              ["sh", "-c", 'echo $PPID $$; sh -c "echo \\$\\$; date +%F"'],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(ran.returncode, 0, ran.stderr)
        *pids, day = ran.stdout.split()
        self.assertEqual(day, "2026-12-22")
        self.assertEqual(len(pids), 3, ran.stdout)
        self.assertEqual(left_behind(map(int, pids), since), [])

    def test_a_command_that_times_out_leaves_nothing(self):
        since = time.time() - 1
        with tempfile.TemporaryDirectory() as work:
            said = os.path.join(work, "pids")
            with self.assertRaises(subprocess.TimeoutExpired):
                fixed_clock.run("@2026-12-22 12:00:00",
                                ["sh", "-c", 'echo $PPID $$ > "$0"; sleep 60', said],
                                capture_output=True, timeout=2)
            with open(said) as f:
                pids = [int(p) for p in f.read().split()]
        self.assertEqual(len(pids), 2)
        self.assertEqual(left_behind(pids, since), [])


if __name__ == "__main__":
    unittest.main()
