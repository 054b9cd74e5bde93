"""Build step: the image stored in packed file ARGV[1] as a C++ array in
ARGV[2] (kImage), for bare_start.cc. The empty program's image is small,
so it is stored as it is (docs/packed-format.md): a compressed one is
refused."""
import struct
import sys

with open(sys.argv[1], "rb") as f:
    packed = f.read()
(h,) = struct.unpack_from("<I", packed, 60)
o, l = struct.unpack_from("<II", packed, h + 152)
(stored_as,) = struct.unpack_from("<I", packed, h + 40)
if stored_as != 0:
    sys.exit("image_to_array.py: %s stores its image compressed" % sys.argv[1])
image = packed[o + 4:o + l]
with open(sys.argv[2], "w") as f:
    f.write("const unsigned char kImage[] = {\n")
    for at in range(0, len(image), 16):
        f.write("  " + ", ".join(str(b) for b in image[at:at + 16]) + ",\n")
    f.write("};\n")
