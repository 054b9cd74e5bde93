#include "image_writer.h"

#include <cstdint>
#include <cstring>

#include "block_format.h"
#include "stored_form.h"
#include "stub_mark.h"

namespace {

// The ELF header field that packing clears: no section header table.
constexpr size_t kSectionHeaderOffset = 0x28;    // e_shoff, 8 bytes
constexpr size_t kSectionHeaderOffset32 = 0x20;  // in a 32-bit file, 4 bytes

// The descriptor starts on a 64 KiB boundary, so that the low half of its
// offset, which is e_shnum in either byte order, is 0. qemu-user reads the
// section header table that e_shoff and e_shnum name and follows what it
// finds there; a count made of the offset's low bits would have it read
// the launcher's own bytes as section headers, and crash on some stubs.
constexpr uint64_t kDescriptorAlignment = 0x10000;

}  // namespace

bool PackExecutable(const std::string& launcher, const std::string& image, uint16_t machine,
                    std::string* packed, std::string* error, const std::string& packer_version) {
  uint64_t kept;
  if (!stub::CheckStub(launcher, machine, &kept, error)) return false;
  uint64_t header = (kept + kDescriptorAlignment - 1) / kDescriptorAlignment * kDescriptorAlignment;
  uint64_t block_offset = header + block::kDescriptorSize;
  bool compressed;
  std::string stored = StoredForm(image, &compressed);
  if (block_offset + block::kTagSize + stored.size() > UINT32_MAX || image.size() > UINT32_MAX) {
    *error = "the program's image is too large";
    return false;
  }

  *packed = launcher.substr(0, kept);
  packed->resize(header, '\0');
  *packed += block::EncodeDescriptor(block::Checksum(stored.data(), stored.size()),
                                     static_cast<uint32_t>(block_offset),
                                     static_cast<uint32_t>(stored.size()),
                                     compressed ? static_cast<uint32_t>(image.size()) : 0,
                                     packer_version);
  packed->append(reinterpret_cast<const char*>(block::kTag), block::kTagSize);
  *packed += stored;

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
