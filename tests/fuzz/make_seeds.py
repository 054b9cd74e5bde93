"""Writes small files in the packed layout, the starting corpus of the
image reader's fuzz target: ELF-like first 64 bytes with H at 60, the
160-byte descriptor at H, then the tag and a short image.
Usage: make_seeds.py OUTPUT_DIR"""
import os
import struct
import sys
import zlib

TAG = bytes([0x4E, 0x42, 0x30, 0x05])
IMAGE = b"\x60\xea\x0c\x00tokenized program image"


def packed(h=64, image=IMAGE, length=None, marker=b"RXIMAGE1", gap=b""):
    """A file with its descriptor at |h| and the block right behind it;
    |gap| goes after the block (a file whose block is not at its end)."""
    header = bytearray(b"\x7fELF\x02\x01\x01" + bytes(57))
    struct.pack_into("<I", header, 60, h)
    o = h + 160
    l = len(image) + 4 if length is None else length
    descriptor = bytearray(160)
    descriptor[0:8] = marker
    struct.pack_into("<I", descriptor, 8, zlib.crc32(image))
    struct.pack_into("<II", descriptor, 152, o, l)
    return bytes(header) + bytes(h - 64) + bytes(descriptor) + TAG + image + gap


SEEDS = {
    "packed": packed(),
    "packed_h_96": packed(h=96),
    "block_not_at_end": packed(gap=b"\0" * 16),
    "tag_only": packed(image=b"", length=4),
    "cut_short": packed()[:-5],
    "no_marker": packed(marker=bytes(8)),
    "header_only": packed()[:64],
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
