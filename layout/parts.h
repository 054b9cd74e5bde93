// The parts a packed file may store beside its program's image: the
// program's source and name, each bundled module's image and source, and
// each bundled data file.
//
//   descriptor H + 12 (3 x 4 bytes LE)  T, the part table's offset; its
//                                       length; its CRC-32 (all zero: none)
//   T                                   the entries, back to back, each
//                                         kind, offset, length, CRC-32,
//                                         name length (4 bytes LE each),
//                                         then the name's bytes
//   after the table                     the parts' bytes, in entry order
//
// rxpack always stores the program's entry, if only for its name. A file
// with no table (packed before parts or names were stored) is laid out
// exactly as image_writer.h describes, and reads and runs as before.
#ifndef TEMPUS_LAYOUT_PARTS_H_
#define TEMPUS_LAYOUT_PARTS_H_

#include <cstdint>
#include <string>
#include <vector>

enum class PartKind : uint32_t {
  kProgram = 1,       // name: the program's file name; data: its source, or empty
  kModuleImage = 2,   // name: the module's file name; data: its image
  kModuleSource = 3,  // name: the module's file name; data: its source
  kData = 4,          // name: the path beside the packed file; data: its bytes
  kAddress = 5,       // name: the environment the program starts in; no data
};                    // (a file without kAddress starts in SYSTEM)

// Set in an entry's kind when its part is stored compressed: its bytes are
// then the expanded size (4 bytes LE) and the compressed bytes
// (stored_form.h); the checksum is of the bytes as stored.
constexpr uint32_t kCompressedPart = 0x80000000u;

struct Part {
  PartKind kind;
  std::string name;
  std::string data;
};

// Where a stored part lies in the file, and the CRC-32 it must have.
struct PartEntry {
  PartKind kind;
  std::string name;
  uint32_t offset = 0;
  uint32_t length = 0;
  uint32_t checksum = 0;
  bool compressed = false;  // kCompressedPart was set
};

// The name under which a program calls a stored module or program: its
// file name without directory and extension, in upper case, as the
// interpreter spells a routine named by a symbol.
std::string CallName(const std::string& file_name);

// Appends the part table and the parts to a file that PackExecutable made
// and records the table in its descriptor. No parts: nothing changes.
bool AddParts(const std::vector<Part>& parts, std::string* packed, std::string* error);

// Reading the parts back: image_reader.h.

#endif  // TEMPUS_LAYOUT_PARTS_H_
