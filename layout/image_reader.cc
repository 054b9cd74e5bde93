#include "image_reader.h"

#include <new>

#include "block_format.h"

namespace {

bool ReadAt(std::FILE* file, uint64_t offset, void* buffer, size_t size) {
  if (offset > INT64_MAX || fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0)
    return false;
  return std::fread(buffer, 1, size, file) == size;
}

bool FileSize(std::FILE* file, uint64_t* size) {
  if (fseeko(file, 0, SEEK_END) != 0) return false;
  off_t end = ftello(file);
  if (end < 0) return false;
  *size = static_cast<uint64_t>(end);
  return true;
}

}  // namespace

ReadStatus ReadPackedImage(std::FILE* file, PackedImage* out) {
  unsigned char field[8];
  if (!ReadAt(file, block::kClassAt, field, 1) ||
      !ReadAt(file, block::HeaderField(static_cast<char>(field[0])), field, 4))
    return ReadStatus::kNoHeader;
  out->header_offset = block::GetU32(field);
  if (!ReadAt(file, uint64_t(out->header_offset) + block::kLocator, field, 8))
    return ReadStatus::kNoHeader;
  out->block_offset = block::GetU32(field);
  out->block_length = block::GetU32(field + 4);

  // Check the extent against the file before allocating, so that a
  // damaged header never asks for gigabytes.
  uint64_t size;
  uint64_t end = uint64_t(out->block_offset) + out->block_length;
  if (out->block_length <= block::kTagSize || !FileSize(file, &size) || end > size)
    return ReadStatus::kNoImage;
  try {
    out->image.resize(out->block_length - block::kTagSize);
  } catch (const std::bad_alloc&) {
    return ReadStatus::kNoImage;
  }
  if (!ReadAt(file, uint64_t(out->block_offset) + block::kTagSize, out->image.data(),
              out->image.size()))
    return ReadStatus::kNoImage;

  unsigned char stamp[block::kStampSize];
  if (!ReadAt(file, out->header_offset, stamp, sizeof stamp)) return ReadStatus::kNoImage;
  if (!block::StampMatches(stamp, out->image.data(), out->image.size()))
    return ReadStatus::kBadChecksum;
  return ReadStatus::kOk;
}
