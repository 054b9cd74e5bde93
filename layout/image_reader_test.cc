#include "image_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "block_format.h"

namespace {

const std::string kImage = "tokenized program";

// A small file laid out as the packer lays it out: some leading bytes,
// the descriptor at 64, then the block.
std::string PackedBytes() {
  std::string file(64, 'x');
  block::PutU32(reinterpret_cast<unsigned char*>(&file[block::kHeaderField]), 64);
  file += block::EncodeDescriptor(block::Checksum(kImage.data(), kImage.size()),
                                  64 + block::kDescriptorSize, kImage.size());
  file.append(reinterpret_cast<const char*>(block::kTag), block::kTagSize);
  return file + kImage;
}

void SetU32(std::string* file, size_t at, uint32_t value) {
  block::PutU32(reinterpret_cast<unsigned char*>(&(*file)[at]), value);
}

ReadStatus Read(const std::string& bytes, PackedImage* packed) {
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  ReadStatus status = ReadPackedImage(file, packed);
  std::fclose(file);
  return status;
}

ReadStatus Read(const std::string& bytes) {
  PackedImage packed;
  return Read(bytes, &packed);
}

constexpr size_t kLocator = 64 + block::kLocator;

}  // namespace

TEST(ImageReaderTest, ReadsTheImageBehindTheTag) {
  PackedImage packed;
  ASSERT_EQ(Read(PackedBytes(), &packed), ReadStatus::kOk);
  EXPECT_EQ(packed.header_offset, 64u);
  EXPECT_EQ(packed.block_offset, 64 + block::kDescriptorSize);
  EXPECT_EQ(packed.block_length, kImage.size() + 4);
  EXPECT_EQ(std::string(packed.image.begin(), packed.image.end()), kImage);
}

TEST(ImageReaderTest, TagIsNeverCompared) {
  std::string file = PackedBytes();
  file.replace(64 + block::kDescriptorSize, 4, "ABCD");
  EXPECT_EQ(Read(file), ReadStatus::kOk);
}

TEST(ImageReaderTest, HeaderFieldsUnreadable) {
  std::string file = PackedBytes();
  EXPECT_EQ(Read(file.substr(0, 62)), ReadStatus::kNoHeader);  // cut inside the offset
  SetU32(&file, block::kHeaderField, file.size());             // H past the end
  EXPECT_EQ(Read(file), ReadStatus::kNoHeader);
  SetU32(&file, block::kHeaderField, 0xFFFFFFFF);
  EXPECT_EQ(Read(file), ReadStatus::kNoHeader);
  EXPECT_EQ(Read(PackedBytes().substr(0, kLocator + 6)), ReadStatus::kNoHeader);
}

TEST(ImageReaderTest, ImageUnreadable) {
  std::string zero = PackedBytes();
  SetU32(&zero, kLocator, 0);
  SetU32(&zero, kLocator + 4, 0);
  EXPECT_EQ(Read(zero), ReadStatus::kNoImage);

  std::string tag_only = PackedBytes();
  SetU32(&tag_only, kLocator + 4, 4);
  EXPECT_EQ(Read(tag_only), ReadStatus::kNoImage);

  std::string whole = PackedBytes();
  EXPECT_EQ(Read(whole.substr(0, whole.size() - 1)), ReadStatus::kNoImage);  // cut short

  std::string huge = PackedBytes();  // must fail before allocating 4 GiB
  SetU32(&huge, kLocator + 4, 0xFFFFFFFF);
  EXPECT_EQ(Read(huge), ReadStatus::kNoImage);

  std::string far = PackedBytes();
  SetU32(&far, kLocator, 0xFFFFFFF0);
  EXPECT_EQ(Read(far), ReadStatus::kNoImage);
}

TEST(ImageReaderTest, DamagedImageIsRefused) {
  std::string file = PackedBytes();
  file[file.size() - 3] ^= 0x01;
  EXPECT_EQ(Read(file), ReadStatus::kBadChecksum);

  std::string shorter = PackedBytes();  // the length no longer covers the image
  SetU32(&shorter, kLocator + 4, kImage.size() + 4 - 1);
  EXPECT_EQ(Read(shorter), ReadStatus::kBadChecksum);

  std::string unmarked = PackedBytes();
  unmarked[64] = 'Z';
  EXPECT_EQ(Read(unmarked), ReadStatus::kBadChecksum);
}
