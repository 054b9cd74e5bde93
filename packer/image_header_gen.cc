// Build step: writes the bytes that open every image this interpreter
// build makes, as a C++ array, so that the launcher can refuse an image
// made by another build.
//
// Regina's images open with a fixed part: a 32-byte title, the 64-byte
// version text and 128 bytes of values that tell the image's word sizes
// and byte order. The image's own length follows, as a machine word;
// from there on the bytes depend on the program. This step checks that
// reading against two programs, and fails the build when it does not hold.
#include <cstdio>
#include <cstring>
#include <string>

#include "tokenize.h"

namespace {

constexpr size_t kFixedSize = 224;

bool Fail(const char* why) {
  std::fprintf(stderr, "image_header_gen: %s\n", why);
  return false;
}

size_t LengthField(const std::string& image) {
  size_t value;
  std::memcpy(&value, image.data() + kFixedSize, sizeof value);
  return value;
}

bool Check(const std::string& a, const std::string& b) {
  const size_t least = kFixedSize + sizeof(size_t);
  if (a.size() < least || b.size() < least) return Fail("image too short");
  if (a.compare(0, kFixedSize, b, 0, kFixedSize) != 0)
    return Fail("two programs' images differ within the fixed part");
  if (LengthField(a) != a.size() || LengthField(b) != b.size())
    return Fail("no image length after the fixed part");
  return true;
}

}  // namespace

int main() {
  std::string nop, other;
  if (packer::Tokenize("nop\n", "nop", &nop) != 0 ||
      packer::Tokenize("say 'x'\nexit 3\nf: procedure; return 1\n", "other", &other) != 0)
    return Fail("the interpreter refused a test program"), 1;
  if (!Check(nop, other)) return 1;
  std::printf("// Written by image_header_gen: the fixed part of this build's images.\n");
  std::printf("constexpr unsigned char kImageHeader[%zu] = {", kFixedSize);
  for (size_t i = 0; i < kFixedSize; ++i)
    std::printf("%s0x%02x,", i % 12 ? " " : "\n    ", static_cast<unsigned char>(nop[i]));
  std::printf("\n};\n");
  return 0;
}
