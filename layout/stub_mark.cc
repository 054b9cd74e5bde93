#include "stub_mark.h"

#include <cstring>

#include "block_format.h"
#include "targets_table.h"

namespace stub {

namespace {

constexpr uint32_t kLoad = 1, kNote = 4;  // p_type values

// True when [offset, offset + length) lies within |size|, without wrapping.
bool Within(uint64_t offset, uint64_t length, uint64_t size) {
  return offset <= size && length <= size - offset;
}

uint64_t Align4(uint64_t n) { return (n + 3) / 4 * 4; }

// The fields of an ELF file of either class and byte order that the check
// reads: where each lies in the header and the program headers.
struct Elf {
  const std::string& bytes;
  bool wide;        // ELFCLASS64
  bool big_endian;  // ELFDATA2MSB

  uint64_t Get(uint64_t at, int width) const {
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
      int byte = big_endian ? i : width - 1 - i;
      value = value << 8 | static_cast<unsigned char>(bytes[at + byte]);
    }
    return value;
  }
  int word() const { return wide ? 8 : 4; }
  uint64_t header_size() const { return wide ? 64 : 52; }
  uint64_t program_header_size() const { return wide ? 56 : 32; }
  uint64_t section_header_size() const { return wide ? 64 : 40; }
  uint64_t phoff() const { return Get(wide ? 0x20 : 0x1C, word()); }
  uint64_t shoff() const { return Get(wide ? 0x28 : 0x20, word()); }
  uint64_t flags() const { return Get(wide ? 0x30 : 0x24, 4); }
  uint64_t half(int index) const {  // e_ehsize, e_phentsize, e_phnum, ...
    return Get((wide ? 0x34 : 0x28) + 2 * index, 2);
  }
  uint64_t segment_offset(uint64_t ph) const { return Get(ph + (wide ? 0x08 : 0x04), word()); }
  uint64_t segment_size(uint64_t ph) const { return Get(ph + (wide ? 0x20 : 0x10), word()); }
};

// Debian's architectures by ELF machine, class (2: 64-bit), byte order
// (2: big-endian) and, for 32-bit ARM, the float ABI flag in e_flags: every
// line of the table of targets (cmake/targets.txt), of every release, and
// big-endian ppc64, which is no target but is named for what it is.
struct Machine {
  uint16_t machine;
  int elf_class, data;
  uint32_t flag;  // a flag of e_flags that must be set (0: none)
  uint32_t clear;  // a flag that must not be
  const char* name;
};
#define TEMPUS_MACHINE(arch, uname, machine, bits, big_endian, flag, clear, qemu, in_release) \
  {machine, (bits) == 64 ? 2 : 1, (big_endian) ? 2 : 1, flag, clear, arch},
constexpr Machine kMachines[] = {
    TEMPUS_TARGET_TABLE(TEMPUS_MACHINE)
    {21, 2, 2, 0, 0, "ppc64"},
};
#undef TEMPUS_MACHINE

std::string NameOf(uint16_t machine, int elf_class, int data, uint64_t flags) {
  for (const Machine& known : kMachines)
    if (known.machine == machine && known.elf_class == elf_class && known.data == data &&
        (flags & known.flag) == known.flag && (flags & known.clear) == 0)
      return known.name;
  return "ELF machine " + std::to_string(machine) + (elf_class == 2 ? ", 64-bit" : ", 32-bit") +
         (data == 2 ? ", big-endian" : ", little-endian");
}

// The first architecture of ELF machine |machine|.
std::string NameOf(uint16_t machine) {
  for (const Machine& known : kMachines)
    if (known.machine == machine) return known.name;
  return "ELF machine " + std::to_string(machine);
}

// Whether the notes in [offset, offset + length) hold the mark.
bool HoldsMark(const Elf& elf, uint64_t offset, uint64_t length) {
  uint64_t at = offset, end = offset + length;
  while (end - at >= 12) {
    uint64_t name_size = elf.Get(at, 4), desc_size = elf.Get(at + 4, 4);
    uint64_t type = elf.Get(at + 8, 4);
    uint64_t name_at = at + 12, desc_at = name_at + Align4(name_size);
    if (!Within(name_at, Align4(name_size), end) ||
        !Within(desc_at, Align4(desc_size), end))
      return false;
    if (type == kNoteType && name_size == sizeof kNoteOwner &&
        std::memcmp(elf.bytes.data() + name_at, kNoteOwner, sizeof kNoteOwner) == 0 &&
        desc_size == 4 && elf.Get(desc_at, 4) == kLayoutVersion)
      return true;
    at = desc_at + Align4(desc_size);
  }
  return false;
}

}  // namespace

bool MachineOf(const std::string& name, uint16_t* machine, int* bits, bool* big_endian) {
  for (const Machine& known : kMachines) {
    if (name != known.name) continue;
    *machine = known.machine;
    *bits = known.elf_class == 2 ? 64 : 32;
    *big_endian = known.data == 2;
    return true;
  }
  return false;
}

std::string MachineName(const std::string& elf) {
  if (elf.size() < 20 || elf.compare(0, 4, "\177ELF") != 0) return "";
  Elf e{elf, elf[4] == 2, elf[5] == 2};
  uint64_t flags = elf.size() >= 0x34 ? e.flags() : 0;
  return NameOf(static_cast<uint16_t>(e.Get(18, 2)), elf[4], elf[5], flags);
}

bool CheckStub(const std::string& elf, uint16_t machine, uint64_t* kept, std::string* error) {
  const uint64_t size = elf.size();
  auto fail = [&](const char* why) {
    *error = why;
    return false;
  };
  if (size < 64 || elf.compare(0, 4, "\177ELF") != 0) return fail("not an ELF file");
  if ((elf[4] != 1 && elf[4] != 2) || (elf[5] != 1 && elf[5] != 2) || elf[6] != 1)
    return fail("not an ELF file of a known class and byte order");
  const Elf e{elf, elf[4] == 2, elf[5] == 2};
  if (e.Get(0x12, 2) != machine) {
    *error = "it is a stub for " + MachineName(elf) + ", not for " + NameOf(machine);
    return false;
  }
  if (e.Get(0x14, 4) != 1) return fail("not an ELF file of a known version");
  uint64_t type = e.Get(0x10, 2);
  if (type != 2 && type != 3) return fail("not an ELF executable");
  if (e.half(0) != e.header_size()) return fail("damaged ELF header");

  // Program headers: every one, and every segment, inside the file.
  uint64_t phoff = e.phoff(), phnum = e.half(2), ph_size = e.program_header_size();
  if (e.half(1) != ph_size || phnum == 0 || phoff < e.header_size() ||
      !Within(phoff, phnum * ph_size, size))
    return fail("damaged ELF program headers");
  uint64_t mapped = phoff + phnum * ph_size;
  bool marked = false, loadable = false;
  for (uint64_t i = 0; i < phnum; ++i) {
    uint64_t ph = phoff + i * ph_size;
    uint64_t p_type = e.Get(ph, 4), offset = e.segment_offset(ph);
    uint64_t file_size = e.segment_size(ph);
    if (!Within(offset, file_size, size)) return fail("damaged ELF program headers");
    if (offset + file_size > mapped) mapped = offset + file_size;
    loadable = loadable || p_type == kLoad;
    marked = marked || (p_type == kNote && HoldsMark(e, offset, file_size));
  }
  if (!loadable) return fail("damaged ELF program headers");
  if (!marked) return fail("not a launcher stub of rxpack (it carries no Tempus note)");

  // What follows the mapped part: the linker's section header table, or
  // the descriptor and block of an earlier packing, which both go.
  *kept = size;
  uint64_t shoff = e.shoff(), sh_size = e.section_header_size();
  if (shoff != 0) {
    uint64_t shentsize = e.half(3), shnum = e.half(4);
    if ((shnum != 0 && shentsize != sh_size) || !Within(shoff, shnum * sh_size, size))
      return fail("damaged ELF section header fields");
    if (shoff + shnum * sh_size == size) *kept = shoff;
  } else {
    uint64_t h = block::GetU32(reinterpret_cast<const unsigned char*>(elf.data()) +
                               block::HeaderField(elf[4]));
    if (Within(h, block::kDescriptorSize, size) &&
        std::memcmp(elf.data() + h + block::kMarkerAt, block::kMarker,
                    sizeof block::kMarker) == 0)
      *kept = h;
  }
  if (*kept < mapped) *kept = mapped;  // never cut into what the loader maps
  return true;
}

}  // namespace stub
