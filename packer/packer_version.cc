/*
 * Writes and reads the fixed-size version field of a descriptor. StampPackerVersion finds the
 * descriptor by the offset stored in the image, and leaves an image too short for the field
 * unchanged; PackerVersion is given the offset.
 */
#include "packer_version.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "block_format.h"

namespace packer {

void StampPackerVersion(const std::string& version, std::string* packed) {
  if (packed->size() <= block::kClassAt) return;
  uint32_t at = block::HeaderField((*packed)[block::kClassAt]);
  if (packed->size() < at + 4) return;
  uint32_t h = block::GetU32(reinterpret_cast<const unsigned char*>(packed->data()) + at);
  // Summed in 64 bits, since a large offset could wrap in 32 and pass the check.
  if (packed->size() < uint64_t{h} + block::kPackerVersionAt + block::kPackerVersionSize) return;
  // Zeros pad a short version. One that fills the field has no NUL, which PackerVersion's extra
  // byte supplies.
  char field[block::kPackerVersionSize] = {};
  std::memcpy(field, version.data(), std::min(version.size(), sizeof field));
  packed->replace(h + block::kPackerVersionAt, sizeof field, field, sizeof field);
}

std::string PackerVersion(std::FILE* file, uint32_t header_offset) {
  char field[block::kPackerVersionSize + 1] = {};
  ssize_t n = pread(fileno(file), field, block::kPackerVersionSize,
                    off_t{header_offset} + block::kPackerVersionAt);
  if (n != static_cast<ssize_t>(block::kPackerVersionSize)) return "";
  return field;  // up to its first NUL
}

}  // namespace packer
