// Reads the script image block out of an open executable file.
#ifndef TEMPUS_LAYOUT_IMAGE_READER_H_
#define TEMPUS_LAYOUT_IMAGE_READER_H_

#include <cstdint>
#include <cstdio>
#include <vector>

enum class ReadStatus {
  kOk,
  kNoHeader,     // the header fields cannot be read
  kNoImage,      // the block is absent, cut short or cannot be held
  kBadChecksum,  // the image read is not the image that was packed
};

struct PackedImage {
  uint32_t header_offset = 0;
  uint32_t block_offset = 0;
  uint32_t block_length = 0;
  std::vector<char> image;
};

// Follows the header fields to the block and reads the image behind its
// tag. Fills |out| as far as it got.
ReadStatus ReadPackedImage(std::FILE* file, PackedImage* out);

#endif  // TEMPUS_LAYOUT_IMAGE_READER_H_
