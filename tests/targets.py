"""The targets of the build under test: the lines of the table of targets
(cmake/targets.txt) for its Debian release, which the build writes to
BUILD/targets.txt, and the ELF identity each line gives."""
import collections
import os

Target = collections.namedtuple(
    "Target", "arch uname machine bits order eflags qemu triplet multiarch releases")


def read(build):
    """The build's targets by Debian name, in the table's order."""
    targets = collections.OrderedDict()
    with open(os.path.join(build, "targets.txt")) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                t = Target(*line.split())
                targets[t.arch] = t._replace(machine=int(t.machine), bits=int(t.bits))
    return targets


def emulator(target):
    return "qemu-" + target.qemu


def other_layout(targets, host="amd64"):
    """The targets whose interpreter reads another image layout than the host's."""
    h = targets[host]
    return {t.arch for t in targets.values() if (t.bits, t.order) != (h.bits, h.order)}


def elf_identity(path):
    """(e_machine, bits, byte order) of the ELF file at |path|."""
    with open(path, "rb") as f:
        head = f.read(20)
    order = "be" if head[5] == 2 else "le"
    machine = int.from_bytes(head[18:20], "big" if order == "be" else "little")
    return machine, 64 if head[4] == 2 else 32, order


def built_for(path, target):
    """Whether the ELF file at |path| is one for |target| (armel and armhf,
    which share their identity, are told apart by rxpack --info)."""
    return elf_identity(path) == (target.machine, target.bits, target.order)
