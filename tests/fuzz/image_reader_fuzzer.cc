// libFuzzer target: the launcher's reading of a packed file, over any bytes.
//
// Besides the crashes, leaks, oversized allocations and undefined behaviour
// that the sanitizers catch, it checks the reader's answer against the
// layout read straight off the bytes: the status, the fields it reports,
// and that an image comes back only when the block lies inside the file and
// the descriptor's marker and checksum belong to exactly those bytes; then
// that the part table after the block names only bytes inside the file and
// that a part comes back only as exactly its bytes.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "block_format.h"
#include "image_reader.h"
#include "parts.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "image_reader_fuzzer: %s\n", what);
  std::abort();
}

// The status the packed layout gives |data|, in the launcher's reading order.
ReadStatus Expected(const uint8_t* data, size_t size) {
  if (size < block::kHeaderField + 4) return ReadStatus::kNoHeader;
  uint64_t h = block::GetU32(data + block::kHeaderField);
  if (h + block::kLocator + 8 > size) return ReadStatus::kNoHeader;
  uint64_t o = block::GetU32(data + h + block::kLocator);
  uint64_t l = block::GetU32(data + h + block::kLocator + 4);
  if (l <= block::kTagSize || o + l > size) return ReadStatus::kNoImage;
  const uint8_t* image = data + o + block::kTagSize;
  uLong crc = crc32(crc32(0L, Z_NULL, 0), image, static_cast<uInt>(l - block::kTagSize));
  bool stamped = std::memcmp(data + h, block::kMarker, sizeof block::kMarker) == 0 &&
                 block::GetU32(data + h + block::kChecksumAt) == crc;
  return stamped ? ReadStatus::kOk : ReadStatus::kBadChecksum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file) return 0;  // fmemopen refuses an empty buffer
  PackedImage packed;
  ReadStatus status = ReadPackedImage(file, &packed);
  std::fclose(file);

  Check(status == Expected(data, size), "status differs from the layout");
  if (status == ReadStatus::kNoHeader) return 0;
  Check(packed.header_offset == block::GetU32(data + block::kHeaderField), "wrong H");
  const uint8_t* locator = data + packed.header_offset + block::kLocator;
  Check(packed.block_offset == block::GetU32(locator), "wrong O");
  Check(packed.block_length == block::GetU32(locator + 4), "wrong L");
  if (status != ReadStatus::kOk) return 0;
  const uint8_t* image = data + packed.block_offset + block::kTagSize;
  Check(packed.image.size() == packed.block_length - block::kTagSize &&
            std::memcmp(packed.image.data(), image, packed.image.size()) == 0,
        "image is not the block behind its tag");

  file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  Descriptor descriptor;
  std::vector<PartEntry> entries;
  Check(ReadDescriptor(file, &descriptor), "descriptor unreadable after an image was read");
  if (ReadPartTable(file, descriptor, &entries) == PartsStatus::kOk) {
    for (const PartEntry& entry : entries) {
      Check(uint64_t(entry.offset) + entry.length <= size, "a part past the end of the file");
      std::string part;
      if (ReadPart(file, entry, &part))
        Check(part.size() == entry.length &&
                  std::memcmp(part.data(), data + entry.offset, part.size()) == 0,
              "a part is not the bytes its entry names");
    }
  }
  std::fclose(file);
  return 0;
}
