#include "stub_mark.h"

#include <cstring>

#include "block_format.h"

namespace stub {

namespace {

// The 64-bit little-endian ELF fields that the check reads.
constexpr uint64_t kElfHeaderSize = 64;
constexpr uint64_t kProgramHeaderSize = 56;
constexpr uint64_t kSectionHeaderSize = 64;
constexpr uint32_t kLoad = 1, kNote = 4;  // p_type values

uint64_t Get(const std::string& bytes, uint64_t at, int width) {
  uint64_t value = 0;
  for (int i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// True when [offset, offset + length) lies within |size|, without wrapping.
bool Within(uint64_t offset, uint64_t length, uint64_t size) {
  return offset <= size && length <= size - offset;
}

uint64_t Align4(uint64_t n) { return (n + 3) / 4 * 4; }

// ELF machines by e_machine, class (2: 64-bit) and byte order (1: little).
struct Machine {
  uint16_t machine;
  int elf_class, data;
  const char* name;
};
constexpr Machine kMachines[] = {
    {62, 2, 1, "amd64"}, {183, 2, 1, "arm64"}, {21, 2, 1, "ppc64el"}, {21, 2, 2, "ppc64"},
    {22, 2, 2, "s390x"}, {3, 1, 1, "i386"},    {40, 1, 1, "armhf"},
};

std::string NameOf(uint16_t machine, int elf_class, int data) {
  for (const Machine& known : kMachines)
    if (known.machine == machine && known.elf_class == elf_class && known.data == data)
      return known.name;
  return "ELF machine " + std::to_string(machine) + (elf_class == 2 ? ", 64-bit" : ", 32-bit") +
         (data == 2 ? ", big-endian" : ", little-endian");
}

// Whether the notes in [offset, offset + length) hold the mark.
bool HoldsMark(const std::string& elf, uint64_t offset, uint64_t length) {
  uint64_t at = offset, end = offset + length;
  while (end - at >= 12) {
    uint64_t name_size = Get(elf, at, 4), desc_size = Get(elf, at + 4, 4);
    uint64_t type = Get(elf, at + 8, 4);
    uint64_t name_at = at + 12, desc_at = name_at + Align4(name_size);
    if (!Within(name_at, Align4(name_size), end) ||
        !Within(desc_at, Align4(desc_size), end))
      return false;
    if (type == kNoteType && name_size == sizeof kNoteOwner &&
        std::memcmp(elf.data() + name_at, kNoteOwner, sizeof kNoteOwner) == 0 &&
        desc_size == 4 && Get(elf, desc_at, 4) == kLayoutVersion)
      return true;
    at = desc_at + Align4(desc_size);
  }
  return false;
}

}  // namespace

std::string MachineName(const std::string& elf) {
  if (elf.size() < 20 || elf.compare(0, 4, "\177ELF") != 0) return "";
  int data = elf[5];
  uint64_t machine = data == 2 ? static_cast<unsigned char>(elf[18]) << 8 |
                                     static_cast<unsigned char>(elf[19])
                               : Get(elf, 18, 2);
  return NameOf(static_cast<uint16_t>(machine), elf[4], data);
}

bool CheckStub(const std::string& elf, uint16_t machine, uint64_t* kept, std::string* error) {
  const uint64_t size = elf.size();
  auto fail = [&](const char* why) {
    *error = why;
    return false;
  };
  if (size < kElfHeaderSize || elf.compare(0, 4, "\177ELF") != 0)
    return fail("not an ELF file");
  if (elf[4] != 2 || elf[5] != 1 || elf[6] != 1 || Get(elf, 0x14, 4) != 1) {
    *error = "not a 64-bit little-endian ELF file (it is built for " + MachineName(elf) + ")";
    return false;
  }
  if (Get(elf, 0x12, 2) != machine) {
    *error = "it is a stub for " + MachineName(elf) + ", not for " + NameOf(machine, 2, 1);
    return false;
  }
  uint64_t type = Get(elf, 0x10, 2);
  if (type != 2 && type != 3) return fail("not an ELF executable");
  if (Get(elf, 0x34, 2) != kElfHeaderSize) return fail("damaged ELF header");

  // Program headers: every one, and every segment, inside the file.
  uint64_t phoff = Get(elf, 0x20, 8), phnum = Get(elf, 0x38, 2);
  if (Get(elf, 0x36, 2) != kProgramHeaderSize || phnum == 0 || phoff < kElfHeaderSize ||
      !Within(phoff, phnum * kProgramHeaderSize, size))
    return fail("damaged ELF program headers");
  uint64_t mapped = phoff + phnum * kProgramHeaderSize;
  bool marked = false, loadable = false;
  for (uint64_t i = 0; i < phnum; ++i) {
    uint64_t ph = phoff + i * kProgramHeaderSize;
    uint64_t p_type = Get(elf, ph, 4), offset = Get(elf, ph + 0x08, 8);
    uint64_t file_size = Get(elf, ph + 0x20, 8);
    if (!Within(offset, file_size, size)) return fail("damaged ELF program headers");
    if (offset + file_size > mapped) mapped = offset + file_size;
    loadable = loadable || p_type == kLoad;
    marked = marked || (p_type == kNote && HoldsMark(elf, offset, file_size));
  }
  if (!loadable) return fail("damaged ELF program headers");
  if (!marked) return fail("not a launcher stub of rxpack (it carries no Tempus note)");

  // What follows the mapped part: the linker's section header table, or
  // the descriptor and block of an earlier packing, which both go.
  *kept = size;
  uint64_t shoff = Get(elf, 0x28, 8);
  if (shoff != 0) {
    uint64_t shentsize = Get(elf, 0x3A, 2), shnum = Get(elf, 0x3C, 2);
    if ((shnum != 0 && shentsize != kSectionHeaderSize) ||
        !Within(shoff, shnum * kSectionHeaderSize, size))
      return fail("damaged ELF section header fields");
    if (shoff + shnum * kSectionHeaderSize == size) *kept = shoff;
  } else {
    uint64_t h = Get(elf, block::kHeaderField, 4);
    if (Within(h, block::kDescriptorSize, size) &&
        std::memcmp(elf.data() + h + block::kMarkerAt, block::kMarker,
                    sizeof block::kMarker) == 0)
      *kept = h;
  }
  if (*kept < mapped) *kept = mapped;  // never cut into what the loader maps
  return true;
}

}  // namespace stub
