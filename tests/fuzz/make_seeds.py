"""Writes small files in the packed layout, the starting corpus of the
image reader's fuzz target: ELF-like first 64 bytes with H at 60, the
160-byte descriptor at H, then the tag and a short image, and one with a part table after it.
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


def with_parts(parts):
    """packed() with a part table after the block: (kind, name, data) each."""
    data = bytearray(packed())
    table_at = len(data)
    table_length = sum(20 + len(name) for _, name, _ in parts)
    table, at = b"", table_at + table_length
    for kind, name, part in parts:
        table += struct.pack("<5I", kind, at, len(part), zlib.crc32(part), len(name)) + name
        at += len(part)
    struct.pack_into("<III", data, 64 + 12, table_at, len(table), zlib.crc32(table))
    return bytes(data) + table + b"".join(part for _, _, part in parts)


SEEDS = {
    "with_parts": with_parts([(1, b"main.rex", b"say twice(2)\n"), (2, b"TWICE.rex", IMAGE),
                              (3, b"TWICE.rex", b"return arg(1) * 2\n")]),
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
