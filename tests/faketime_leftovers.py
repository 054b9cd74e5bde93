"""Removes what killed faketime runs left in /dev/shm.

libfaketime's semaphore and shared memory object are named after the
process that made them (sem.faketime_sem_PID, faketime_shm_PID). A pair is
left behind when that process was killed, or preloaded the library without
the wrapper; a faketime wrapper that later gets the same id fails. A pair
goes only when it is this user's, its process is gone, and no process that
can be seen has it open or mapped (the processes below a killed wrapper may
still share its pair)."""
import os
import re
import sys

SHM = "/dev/shm"
NAME = re.compile(r"(?:faketime_shm_|sem\.faketime_sem_)(\d+)$")


def in_use():
    """The /dev/shm paths that a visible process has open or mapped."""
    used = set()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/maps" % pid) as f:
                used.update(line.split(None, 5)[5].strip() for line in f
                            if line.count(" ") >= 5 and SHM in line)
            fds = "/proc/%s/fd" % pid
            for fd in os.listdir(fds):
                used.add(os.readlink(os.path.join(fds, fd)))
        except OSError:  # gone, or another user's
            pass
    return used


def leftovers():
    found = []
    for name in os.listdir(SHM):
        match = NAME.match(name)
        path = os.path.join(SHM, name)
        try:
            mine = os.stat(path).st_uid == os.getuid()
        except FileNotFoundError:
            continue
        if match and mine and not os.path.exists("/proc/" + match.group(1)):
            found.append(path)
    used = in_use()
    return [path for path in found if path not in used]


def main():
    gone = 0
    for path in leftovers():
        try:
            os.unlink(path)
            gone += 1
        except FileNotFoundError:
            pass
    print("removed %d faketime leftovers from %s" % (gone, SHM))
    return 0


if __name__ == "__main__":
    sys.exit(main())
