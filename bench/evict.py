"""Drops files from the page cache: python3 bench/evict.py FILE...

The kernel keeps a file it has read, or one just written, in memory; a
benchmark that compares two programs evicts every file of both sides and
reads it back (files.reread), so that neither starts from pages a build
or a copy left behind (a file just written starts about 10 percent faster
than the same bytes read back), or evicts a program's own files before
each run to time a cold start. Needs only read access to each file.
"""
import os
import subprocess
import sys


def evict(paths):
    for path in paths:
        fd = os.open(path, os.O_RDONLY)
        try:
            os.fsync(fd) if os.access(path, os.W_OK) else None  # dirty pages cannot be dropped
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)


def regina_files():
    """The stock regina and its own shared library, as it starts."""
    ldd = subprocess.run(["ldd", "/usr/bin/regina"], capture_output=True, text=True).stdout
    libs = [w for w in ldd.split() if w.startswith("/") and "libregina" in w]
    return [os.path.realpath(p) for p in ["/usr/bin/regina", *libs]]


def reread(paths):
    """Evicts |paths|, then reads each back once, as a start would find it."""
    evict(paths)
    for path in paths:
        with open(path, "rb") as f:
            while f.read(1 << 20):
                pass


if __name__ == "__main__":
    evict(sys.argv[1:])
