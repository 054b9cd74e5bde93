// libFuzzer target: the launcher's reading of a packed file, over any bytes.
//
// Besides the crashes, leaks, oversized allocations and undefined behaviour
// that the sanitizers catch, it checks the reader's answer against the
// layout read straight off the bytes: the status, the fields it reports,
// and that an image comes back only when the block lies inside the file and
// the descriptor's marker and checksum belong to exactly those bytes; then
// that the part table after the block names only bytes inside the file and
// that a part comes back only as exactly its bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "block_format.h"
#include "crc32.h"
#include "image_reader.h"
#include "stored_form.h"
#include "lz_block.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "image_reader_fuzzer: %s\n", what);
  std::abort();
}

// Where H is kept: by the ELF class, as a 32-bit file has its section
// header fields earlier.
uint32_t HeaderField(const uint8_t* data) {
  return block::HeaderField(static_cast<char>(data[block::kClassAt]));
}

// The status the packed layout gives |data| as far as the image, in the
// launcher's reading order (the part table is checked entry by entry).
ReadStatus Expected(const uint8_t* data, size_t size) {
  if (size < block::kHeaderField + 4) return ReadStatus::kNoHeader;
  uint64_t h = block::GetU32(data + HeaderField(data));
  if (h + block::kLocator + 8 > size) return ReadStatus::kNoHeader;
  uint64_t o = block::GetU32(data + h + block::kLocator);
  uint64_t l = block::GetU32(data + h + block::kLocator + 4);
  if (l <= block::kTagSize || o + l > size) return ReadStatus::kNoImage;
  const uint8_t* image = data + o + block::kTagSize;
  uint32_t crc = Crc32(0, image, l - block::kTagSize);
  bool stamped = std::memcmp(data + h, block::kMarker, sizeof block::kMarker) == 0 &&
                 block::GetU32(data + h + block::kChecksumAt) == crc;
  if (!stamped) return ReadStatus::kBadChecksum;
  uint32_t stored_as = block::GetU32(data + h + block::kStoredAsAt);
  if (stored_as == block::kStoredAsIs) return ReadStatus::kOk;
  uint64_t expanded = block::GetU32(data + h + block::kExpandedSizeAt);
  if (stored_as != block::kStoredCompressed || expanded == 0 || expanded > MostExpanded(l - block::kTagSize))
    return ReadStatus::kNoImage;
  std::string out(expanded, '\0');
  return lz::Expand(reinterpret_cast<const char*>(image), l - block::kTagSize, &out[0], expanded)
             ? ReadStatus::kOk
             : ReadStatus::kNoImage;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file) return 0;  // fmemopen refuses an empty buffer
  PackedFile packed;
  ReadStatus status = ReadPackedFile(file, "", &packed);  // any build

  ReadStatus image_status = status == ReadStatus::kBadParts ? ReadStatus::kOk : status;
  Check(image_status == Expected(data, size), "status differs from the layout");
  if (status == ReadStatus::kNoHeader) return std::fclose(file), 0;
  const Descriptor& d = packed.descriptor;
  Check(d.header_offset == block::GetU32(data + HeaderField(data)), "wrong H");
  const uint8_t* locator = data + d.header_offset + block::kLocator;
  Check(d.block_offset == block::GetU32(locator), "wrong O");
  Check(d.block_length == block::GetU32(locator + 4), "wrong L");
  if (status != ReadStatus::kOk && status != ReadStatus::kBadParts) return std::fclose(file), 0;
  const uint8_t* image = data + d.block_offset + block::kTagSize;
  std::string want(reinterpret_cast<const char*>(image), d.block_length - block::kTagSize);
  if (d.stored_as == block::kStoredCompressed) {
    std::string stored = want;
    want.assign(d.expanded_size, '\0');
    lz::Expand(stored.data(), stored.size(), &want[0], want.size());
  }
  Check(packed.image.size() == want.size() &&
            std::memcmp(packed.image.data(), want.data(), want.size()) == 0,
        "image is not the block behind its tag, expanded when compressed");
  if (status == ReadStatus::kOk) {
    for (const PartEntry& entry : packed.entries) {
      Check(uint64_t(entry.offset) + entry.length <= size, "a part past the end of the file");
      std::string part;
      if (ReadPart(file, entry, &part) && !entry.compressed)
        Check(part.size() == entry.length &&
                  std::memcmp(part.data(), data + entry.offset, part.size()) == 0,
              "a part is not the bytes its entry names");
    }
  }
  std::fclose(file);
  return 0;
}
