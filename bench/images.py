"""The image that a packed file stores, expanded when it is compressed
(docs/packed-format.md): for the benchmarks' own checks and build steps."""
import struct


def expand(stored, size):
    """LZ4's block format, as layout/lz_block.cc writes it."""
    out = bytearray()
    at = 0
    while at < len(stored):
        token = stored[at]
        at += 1
        literals = token >> 4
        if literals == 15:
            while True:
                literals += stored[at]
                at += 1
                if stored[at - 1] != 255:
                    break
        out += stored[at:at + literals]
        at += literals
        if at == len(stored):
            break
        distance = stored[at] | stored[at + 1] << 8
        at += 2
        length = token & 15
        if length == 15:
            while True:
                length += stored[at]
                at += 1
                if stored[at - 1] != 255:
                    break
        length += 4
        start = len(out) - distance
        for i in range(length):
            out.append(out[start + i])
    if len(out) != size:
        raise ValueError("the stored image expands to %d bytes, not %d" % (len(out), size))
    return bytes(out)


def image_of(packed):
    (h,) = struct.unpack_from("<I", packed, 60)
    o, l = struct.unpack_from("<II", packed, h + 152)
    stored_as, size = struct.unpack_from("<II", packed, h + 40)
    block = packed[o + 4:o + l]
    return block if stored_as == 0 else expand(block, size)
