// The parts a packed file may store beside its program's image: the
// program's source and name, and each bundled module's image and source.
//
//   descriptor H + 12 (3 x 4 bytes LE)  T, the part table's offset; its
//                                       length; its CRC-32 (all zero: none)
//   T                                   the entries, back to back, each
//                                         kind, offset, length, CRC-32,
//                                         name length (4 bytes LE each),
//                                         then the name's bytes
//   after the table                     the parts' bytes, in entry order
//
// A file that stores nothing but its program's image has no table and is
// laid out exactly as image_writer.h describes.
#ifndef TEMPUS_LAYOUT_PARTS_H_
#define TEMPUS_LAYOUT_PARTS_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum class PartKind : uint32_t {
  kProgram = 1,       // name: the program's file name; data: its source, or empty
  kModuleImage = 2,   // name: the module's file name; data: its image
  kModuleSource = 3,  // name: the module's file name; data: its source
};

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
};

// The name under which a program calls a stored module or program: its
// file name without directory and extension, in upper case, as the
// interpreter spells a routine named by a symbol.
std::string CallName(const std::string& file_name);

// Appends the part table and the parts to a file that PackExecutable made
// and records the table in its descriptor. No parts: nothing changes.
bool AddParts(const std::vector<Part>& parts, std::string* packed, std::string* error);

// What the descriptor of an open packed file says, read without the image.
struct Descriptor {
  uint32_t header_offset = 0;
  uint32_t image_checksum = 0;
  uint32_t table_offset = 0, table_length = 0, table_checksum = 0;
  uint32_t block_offset = 0, block_length = 0;
  bool marked = false;  // the marker is in place
};
bool ReadDescriptor(std::FILE* file, Descriptor* out);

enum class PartsStatus { kOk, kDamaged };

// The entries of the part table (none when the file has no table). A
// table that fails its checksum, or names bytes past the end of the file,
// is damaged.
PartsStatus ReadPartTable(std::FILE* file, const Descriptor& descriptor,
                          std::vector<PartEntry>* entries);

// Reads one part; false when it cannot be read or fails its checksum.
bool ReadPart(std::FILE* file, const PartEntry& entry, std::string* data);

// The CRC-32 of |length| bytes at |offset|, read a piece at a time.
bool StreamChecksum(std::FILE* file, uint64_t offset, uint64_t length, uint32_t* checksum);

#endif  // TEMPUS_LAYOUT_PARTS_H_
