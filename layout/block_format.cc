#include "block_format.h"

#include <algorithm>
#include <cstring>

#include "crc32.h"

namespace block {

// The bytes 78 56 34 12 (hex) give 0x12345678.
uint32_t GetU32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::string EncodeDescriptor(uint32_t checksum, uint32_t block_offset, uint32_t stored_size,
                             uint32_t expanded_size, const std::string& packer_version) {
  unsigned char d[kDescriptorSize] = {};
  std::memcpy(d + kMarkerAt, kMarker, sizeof kMarker);
  std::memcpy(d + kPackerVersionAt, packer_version.data(),
              std::min<size_t>(packer_version.size(), kPackerVersionSize));
  PutU32(d + kChecksumAt, checksum);
  if (expanded_size != 0) {
    PutU32(d + kStoredAsAt, kStoredCompressed);
    PutU32(d + kExpandedSizeAt, expanded_size);
  }
  PutU32(d + kLocator, block_offset);
  PutU32(d + kLocator + 4, stored_size + kTagSize);
  return std::string(reinterpret_cast<char*>(d), sizeof d);
}

bool StampMatches(const unsigned char* stamp, const void* image, size_t size) {
  return std::memcmp(stamp + kMarkerAt, kMarker, sizeof kMarker) == 0 &&
         GetU32(stamp + kChecksumAt) == Checksum(image, size);
}

uint32_t Checksum(const void* data, size_t size) { return Crc32(0, data, size); }

}  // namespace block
