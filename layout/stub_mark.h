// The mark that makes a launcher stub recognisable, and the check rxpack
// makes of a stub before it packs into it.
//
// The stub carries one ELF note in a PT_NOTE segment: owner "Tempus", type
// kStubNoteType, and as its 4-byte description the layout version below.
// A note is found through the program headers alone, which every stub and
// every packed file keeps (packed files have no section headers).
#ifndef TEMPUS_LAYOUT_STUB_MARK_H_
#define TEMPUS_LAYOUT_STUB_MARK_H_

#include <cstdint>
#include <string>

namespace stub {

constexpr char kNoteOwner[] = "Tempus";  // with its terminator: 7 bytes
constexpr uint32_t kNoteType = 1;
constexpr uint32_t kLayoutVersion = 1;

// The note as it sits in the file (4-byte aligned, as ELF notes are).
struct Note {
  uint32_t name_size = sizeof kNoteOwner;
  uint32_t desc_size = 4;
  uint32_t type = kNoteType;
  char name[8] = {'T', 'e', 'm', 'p', 'u', 's', '\0', '\0'};
  uint32_t layout_version = kLayoutVersion;
};

// What an ELF file is built for, as Debian names the architecture:
// "amd64", "arm64", "ppc64el", another known machine's name ("s390x",
// "i386", ...), or a description; "" when |elf| is not an ELF file.
std::string MachineName(const std::string& elf);

// The ELF identity of the architecture Debian names |name| ("amd64",
// "s390x", ...), from the one table that MachineName reads: its e_machine,
// word size (32 or 64) and byte order. False for a name it does not know.
bool MachineOf(const std::string& name, uint16_t* machine, int* bits, bool* big_endian);

// Checks that |elf| is a launcher stub of this project (or a file packed
// from one): a 64-bit little-endian ELF executable for the ELF machine
// |machine| (e_machine), whose header fields and program headers are
// consistent with its size, and that carries the mark. On success |kept| is the length of the stub that a packed file
// keeps: everything the loader maps, without the section header table and
// without the block of an earlier packing. On failure returns false with
// the reason in |error|.
bool CheckStub(const std::string& elf, uint16_t machine, uint64_t* kept, std::string* error);

}  // namespace stub

#endif  // TEMPUS_LAYOUT_STUB_MARK_H_
