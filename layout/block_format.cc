/*
 * Encodes and checks the descriptor of a packed file, with numbers stored byte by byte so that the
 * host's byte order does not matter.
 */
#include "block_format.h"

#include <zlib.h>

#include <cstring>

namespace block {

// The bytes 78 56 34 12 (hex) give 0x12345678.
uint32_t GetU32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::string EncodeDescriptor(uint32_t checksum, uint32_t block_offset, uint32_t image_size) {
  // Starting from zeros leaves the part table empty, which means that only the image is stored.
  unsigned char d[kDescriptorSize] = {};
  std::memcpy(d + kMarkerAt, kMarker, sizeof kMarker);
  PutU32(d + kChecksumAt, checksum);
  PutU32(d + kLocator, block_offset);
  // The length counts the tag: an image of 1000 bytes is recorded as 1004.
  PutU32(d + kLocator + 4, image_size + kTagSize);
  return std::string(reinterpret_cast<char*>(d), sizeof d);
}

bool StampMatches(const unsigned char* stamp, const void* image, size_t size) {
  return std::memcmp(stamp + kMarkerAt, kMarker, sizeof kMarker) == 0 &&
         GetU32(stamp + kChecksumAt) == Checksum(image, size);
}

uint32_t Checksum(const void* data, size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const Bytef* p = static_cast<const Bytef*>(data);
  while (size > 0) {  // crc32 takes a uInt length
    // Each piece of at most 1 GiB continues from the CRC so far, so 2.5 GiB takes three rounds.
    uInt n = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
    crc = crc32(crc, p, n);
    p += n;
    size -= n;
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace block
