// For tests: a small file laid out as the packer lays it out.
#ifndef TEMPUS_LAYOUT_FAKE_PACKED_FILE_H_
#define TEMPUS_LAYOUT_FAKE_PACKED_FILE_H_

#include <string>

#include "block_format.h"

const std::string kFakeImage = "tokenized program";

// Some leading bytes, the descriptor at 64, then the block holding
// kFakeImage.
inline std::string FakePackedFile() {
  std::string file(64, 'x');
  block::PutU32(reinterpret_cast<unsigned char*>(&file[block::kHeaderField]), 64);
  file += block::EncodeDescriptor(block::Checksum(kFakeImage.data(), kFakeImage.size()),
                                  64 + block::kDescriptorSize, kFakeImage.size());
  file.append(reinterpret_cast<const char*>(block::kTag), block::kTagSize);
  return file + kFakeImage;
}

#endif  // TEMPUS_LAYOUT_FAKE_PACKED_FILE_H_
