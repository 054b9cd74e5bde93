#include "image_writer.h"

#include <cstdint>
#include <cstring>

#include "block_format.h"

namespace {

// The 64-bit little-endian ELF header fields that packing reads or owns.
constexpr size_t kElfHeaderSize = 64;
constexpr size_t kProgramHeaderOffset = 0x20;  // e_phoff, 8 bytes
constexpr size_t kSectionHeaderOffset = 0x28;  // e_shoff, 8 bytes
constexpr size_t kProgramHeaderSize = 0x36;    // e_phentsize, 2 bytes
constexpr size_t kProgramHeaderCount = 0x38;   // e_phnum, 2 bytes
constexpr size_t kSectionHeaderSize = 0x3A;    // e_shentsize, 2 bytes
constexpr size_t kSectionHeaderCount = 0x3C;   // e_shnum, 2 bytes

uint64_t Get(const std::string& bytes, size_t at, size_t width) {
  uint64_t value = 0;
  for (size_t i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The length of the launcher that the packed file keeps: everything the
// loader maps, without the section header table at the end (whose count
// shares its bytes with the header offset) and without any block that an
// earlier packing appended.
bool KeptLength(const std::string& elf, uint64_t* length, std::string* error) {
  if (elf.size() < kElfHeaderSize || elf.compare(0, 4, "\177ELF") != 0 || elf[4] != 2 ||
      elf[5] != 1) {
    *error = "not a 64-bit little-endian ELF file";
    return false;
  }
  uint64_t size = elf.size();
  uint64_t shoff = Get(elf, kSectionHeaderOffset, 8);
  uint64_t table_end = shoff + Get(elf, kSectionHeaderSize, 2) * Get(elf, kSectionHeaderCount, 2);
  *length = size;
  if (shoff != 0 && table_end == size) *length = shoff;
  if (shoff == 0) {  // packed before: cut at the old descriptor
    uint64_t h = Get(elf, block::kHeaderField, 4);
    if (h + block::kDescriptorSize <= size &&
        std::memcmp(elf.data() + h + block::kMarkerAt, block::kMarker, sizeof block::kMarker) == 0)
      *length = h;
  }

  uint64_t phoff = Get(elf, kProgramHeaderOffset, 8);
  uint64_t phsize = Get(elf, kProgramHeaderSize, 2);
  uint64_t phnum = Get(elf, kProgramHeaderCount, 2);
  if (phsize < 0x28 || phoff > size || phnum * phsize > size - phoff) {
    *error = "damaged ELF program headers";
    return false;
  }
  for (uint64_t i = 0; i < phnum; ++i) {
    size_t ph = phoff + i * phsize;
    uint64_t end = Get(elf, ph + 0x08, 8) + Get(elf, ph + 0x20, 8);  // p_offset + p_filesz
    if (end > size) {
      *error = "damaged ELF program headers";
      return false;
    }
    if (end > *length) *length = end;
  }
  return true;
}

}  // namespace

bool PackExecutable(const std::string& launcher, const std::string& image, std::string* packed,
                    std::string* error) {
  uint64_t kept;
  if (!KeptLength(launcher, &kept, error)) return false;
  uint64_t header = (kept + 15) / 16 * 16;
  uint64_t block_offset = header + block::kDescriptorSize;
  if (block_offset + block::kTagSize + image.size() > UINT32_MAX) {
    *error = "the program's image is too large";
    return false;
  }

  *packed = launcher.substr(0, kept);
  packed->resize(header, '\0');
  *packed += block::EncodeDescriptor(block::Checksum(image.data(), image.size()),
                                     static_cast<uint32_t>(block_offset),
                                     static_cast<uint32_t>(image.size()));
  packed->append(reinterpret_cast<const char*>(block::kTag), block::kTagSize);
  *packed += image;

  // No section header table any more; its count and index now hold the
  // offset of the descriptor.
  packed->replace(kSectionHeaderOffset, 8, 8, '\0');
  block::PutU32(reinterpret_cast<unsigned char*>(&(*packed)[block::kHeaderField]),
                static_cast<uint32_t>(header));
  return true;
}
