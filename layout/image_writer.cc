#include "image_writer.h"

#include <cstdint>
#include <cstring>

#include "block_format.h"
#include "stub_mark.h"

namespace {

// The ELF header field that packing clears: no section header table.
constexpr size_t kSectionHeaderOffset = 0x28;    // e_shoff, 8 bytes
constexpr size_t kSectionHeaderOffset32 = 0x20;  // in a 32-bit file, 4 bytes

}  // namespace

bool PackExecutable(const std::string& launcher, const std::string& image, uint16_t machine,
                    std::string* packed, std::string* error) {
  uint64_t kept;
  if (!stub::CheckStub(launcher, machine, &kept, error)) return false;
  // H on a 64 KiB boundary: its low half, which lies where e_shnum is read
  // in either byte order, is 0, so that no loader looks for section
  // headers (qemu-user reads e_shnum entries from e_shoff, 0, and can
  // crash on what it finds there).
  uint64_t header = (kept + 0xFFFF) / 0x10000 * 0x10000;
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
  const char elf_class = launcher[block::kClassAt];
  if (elf_class == 1)
    packed->replace(kSectionHeaderOffset32, 4, 4, '\0');
  else
    packed->replace(kSectionHeaderOffset, 8, 8, '\0');
  block::PutU32(reinterpret_cast<unsigned char*>(&(*packed)[block::HeaderField(elf_class)]),
                static_cast<uint32_t>(header));
  return true;
}
