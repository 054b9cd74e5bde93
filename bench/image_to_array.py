"""Build step: the image stored in packed file ARGV[1], expanded, as a C++
array in ARGV[2] (kImage), for bare_start.cc."""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from images import image_of  # noqa: E402

with open(sys.argv[1], "rb") as f:
    image = image_of(f.read())
with open(sys.argv[2], "w") as f:
    f.write("const unsigned char kImage[] = {\n")
    for at in range(0, len(image), 16):
        f.write("  " + ", ".join(str(b) for b in image[at:at + 16]) + ",\n")
    f.write("};\n")
