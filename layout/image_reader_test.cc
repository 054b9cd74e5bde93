#include "image_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "block_format.h"
#include "fake_packed_file.h"

namespace {

const std::string& kImage = kFakeImage;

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
  ASSERT_EQ(Read(FakePackedFile(), &packed), ReadStatus::kOk);
  EXPECT_EQ(packed.header_offset, 64u);
  EXPECT_EQ(packed.block_offset, 64 + block::kDescriptorSize);
  EXPECT_EQ(packed.block_length, kImage.size() + 4);
  EXPECT_EQ(std::string(packed.image.begin(), packed.image.end()), kImage);
}

TEST(ImageReaderTest, TagIsNeverCompared) {
  std::string file = FakePackedFile();
  file.replace(64 + block::kDescriptorSize, 4, "ABCD");
  EXPECT_EQ(Read(file), ReadStatus::kOk);
}

TEST(ImageReaderTest, HeaderFieldsUnreadable) {
  std::string file = FakePackedFile();
  EXPECT_EQ(Read(file.substr(0, 62)), ReadStatus::kNoHeader);  // cut inside the offset
  SetU32(&file, block::kHeaderField, file.size());             // H past the end
  EXPECT_EQ(Read(file), ReadStatus::kNoHeader);
  SetU32(&file, block::kHeaderField, 0xFFFFFFFF);
  EXPECT_EQ(Read(file), ReadStatus::kNoHeader);
  EXPECT_EQ(Read(FakePackedFile().substr(0, kLocator + 6)), ReadStatus::kNoHeader);
}

TEST(ImageReaderTest, ImageUnreadable) {
  std::string zero = FakePackedFile();
  SetU32(&zero, kLocator, 0);
  SetU32(&zero, kLocator + 4, 0);
  EXPECT_EQ(Read(zero), ReadStatus::kNoImage);

  std::string tag_only = FakePackedFile();
  SetU32(&tag_only, kLocator + 4, 4);
  EXPECT_EQ(Read(tag_only), ReadStatus::kNoImage);

  std::string whole = FakePackedFile();
  EXPECT_EQ(Read(whole.substr(0, whole.size() - 1)), ReadStatus::kNoImage);  // cut short

  std::string huge = FakePackedFile();  // must fail before allocating 4 GiB
  SetU32(&huge, kLocator + 4, 0xFFFFFFFF);
  EXPECT_EQ(Read(huge), ReadStatus::kNoImage);

  std::string far = FakePackedFile();
  SetU32(&far, kLocator, 0xFFFFFFF0);
  EXPECT_EQ(Read(far), ReadStatus::kNoImage);
}

TEST(ImageReaderTest, DamagedImageIsRefused) {
  std::string file = FakePackedFile();
  file[file.size() - 3] ^= 0x01;
  EXPECT_EQ(Read(file), ReadStatus::kBadChecksum);

  std::string shorter = FakePackedFile();  // the length no longer covers the image
  SetU32(&shorter, kLocator + 4, kImage.size() + 4 - 1);
  EXPECT_EQ(Read(shorter), ReadStatus::kBadChecksum);

  std::string unmarked = FakePackedFile();
  unmarked[64] = 'Z';
  EXPECT_EQ(Read(unmarked), ReadStatus::kBadChecksum);
}
