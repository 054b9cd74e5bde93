// The one reader of a packed file: the launcher, its module loader and
// rxpack --info all read through it, so that they agree on what a file
// holds and whether it can run.
#ifndef TEMPUS_LAYOUT_IMAGE_READER_H_
#define TEMPUS_LAYOUT_IMAGE_READER_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "image_buffer.h"
#include "parts.h"

enum class ReadStatus {
  kOk,
  kNoHeader,     // the header fields cannot be read
  kNoImage,      // the block is absent, cut short or cannot be held
  kBadChecksum,  // the image read is not the image that was packed
  kOtherBuild,   // the image was made by another interpreter build
  kBadParts,     // the part table is damaged or names bytes past the end
};

// What the descriptor of a packed file says.
struct Descriptor {
  uint32_t header_offset = 0;
  uint32_t image_checksum = 0;
  uint32_t table_offset = 0, table_length = 0, table_checksum = 0;
  uint32_t block_offset = 0, block_length = 0;
  uint32_t stored_as = 0, expanded_size = 0;  // block_format.h
  std::string packer_version;  // that wrote the file, "" when not recorded
  bool marked = false;  // the marker is in place
};

struct PackedFile {
  std::string head;  // the file's first 64 bytes (its ELF header)
  Descriptor descriptor;
  unsigned char tag[4] = {};
  ImageBuffer image;       // expanded, when it is stored compressed
  size_t stored_size = 0;  // what the block holds
  uint32_t image_crc = 0;  // of the block's bytes as read
  std::vector<PartEntry> entries;
};

// Reads the descriptor once, then the image behind the block's tag and the
// part table; fills |out| as far as it got and answers the first fault
// found. |build_header| is what every image of the interpreter build that
// may run the file opens with (image_header.h has this build's).
ReadStatus ReadPackedFile(std::FILE* file, const std::string& build_header, PackedFile* out);

// True when |image| opens with |build_header| and holds more.
bool MadeBy(const std::string& build_header, const char* image, size_t size);

// Reads one part, expanded when it is stored compressed; false when it
// cannot be read, fails its checksum or cannot be expanded.
bool ReadPart(std::FILE* file, const PartEntry& entry, std::string* data);

#endif  // TEMPUS_LAYOUT_IMAGE_READER_H_
