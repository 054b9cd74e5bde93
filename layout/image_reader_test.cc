#include "image_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "block_format.h"
#include "fake_packed_file.h"
#include "lz_block.h"

namespace {

// kFakeImage is a const defined in the header, so this file has its own copy, set up before kBuild
// below takes its first bytes.
const std::string& kImage = kFakeImage;

void SetU32(std::string* file, size_t at, uint32_t value) {
  block::PutU32(reinterpret_cast<unsigned char*>(&(*file)[at]), value);
}

// The fake image's build: what its first bytes say.
const std::string kBuild = kImage.substr(0, 5);

ReadStatus Read(const std::string& bytes, PackedFile* packed,
                const std::string& build = kBuild) {
  // No rewind is needed after the write, because the reader seeks before it reads.
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  ReadStatus status = ReadPackedFile(file, build, packed);
  std::fclose(file);
  return status;
}

ReadStatus Read(const std::string& bytes) {
  PackedFile packed;
  return Read(bytes, &packed);
}

// The fake file's descriptor starts at 64, so this is the locator's place in the whole file: the
// block's offset, with its length 4 bytes on.
constexpr size_t kLocator = 64 + block::kLocator;

}  // namespace

TEST(ImageReaderTest, ReadsTheImageBehindTheTag) {
  PackedFile packed;
  ASSERT_EQ(Read(FakePackedFile(), &packed), ReadStatus::kOk);
  EXPECT_EQ(packed.descriptor.header_offset, 64u);
  EXPECT_EQ(packed.descriptor.block_offset, 64 + block::kDescriptorSize);
  EXPECT_EQ(packed.descriptor.block_length, kImage.size() + 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(packed.tag), 4), "NB0\5");
  EXPECT_EQ(packed.head, FakePackedFile().substr(0, 64));
  EXPECT_TRUE(packed.entries.empty());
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
  // The first 64 bytes are whole here; the descriptor breaks off two bytes into the block's
  // length.
  EXPECT_EQ(Read(FakePackedFile().substr(0, kLocator + 6)), ReadStatus::kNoHeader);
}

TEST(ImageReaderTest, ImageUnreadable) {
  std::string zero = FakePackedFile();
  SetU32(&zero, kLocator, 0);
  SetU32(&zero, kLocator + 4, 0);
  EXPECT_EQ(Read(zero), ReadStatus::kNoImage);

  std::string tag_only = FakePackedFile();
  // Exactly the tag's 4 bytes, which leaves an image of none.
  SetU32(&tag_only, kLocator + 4, 4);
  EXPECT_EQ(Read(tag_only), ReadStatus::kNoImage);

  std::string whole = FakePackedFile();
  EXPECT_EQ(Read(whole.substr(0, whole.size() - 1)), ReadStatus::kNoImage);  // cut short

  std::string huge = FakePackedFile();  // must fail before allocating 4 GiB
  SetU32(&huge, kLocator + 4, 0xFFFFFFFF);
  EXPECT_EQ(Read(huge), ReadStatus::kNoImage);

  std::string far = FakePackedFile();
  // With the block's 21 bytes the end is 0x100000005; in 32 bits it would wrap to 5 and pass as
  // inside the file.
  SetU32(&far, kLocator, 0xFFFFFFF0);
  EXPECT_EQ(Read(far), ReadStatus::kNoImage);
}

TEST(ImageReaderTest, DamagedImageIsRefused) {
  std::string file = FakePackedFile();
  file[file.size() - 3] ^= 0x01;
  EXPECT_EQ(Read(file), ReadStatus::kBadChecksum);

  std::string shorter = FakePackedFile();  // the length no longer covers the image
  // The block now claims 20 bytes, so 16 of the image's 17 are read. That extent still fits the
  // file, and only the checksum can tell.
  SetU32(&shorter, kLocator + 4, kImage.size() + 4 - 1);
  EXPECT_EQ(Read(shorter), ReadStatus::kBadChecksum);

  std::string unmarked = FakePackedFile();
  // Spoils the first byte of the marker and leaves the image intact, to show that a matching
  // checksum alone is not enough.
  unmarked[64] = 'Z';
  EXPECT_EQ(Read(unmarked), ReadStatus::kBadChecksum);
}

// A compressed block whose checksum holds but whose bytes do not expand to
// the size the descriptor gives, or whose way of storing is unknown, is
// refused before the interpreter sees it.
TEST(ImageReaderTest, CompressedImageThatDoesNotExpandIsRefused) {
  const std::string image = "tokenized " + std::string(200, 'p') + "rogram";
  const std::string stream = lz::Compress(image.data(), image.size());
  auto file = [&](std::string stored, uint32_t stored_as, uint32_t expanded) {
    std::string f(64, 'x');
    block::PutU32(reinterpret_cast<unsigned char*>(&f[block::kHeaderField]), 64);
    f += block::EncodeDescriptor(block::Checksum(stored.data(), stored.size()),
                                 64 + block::kDescriptorSize, stored.size(), expanded);
    SetU32(&f, 64 + block::kStoredAsAt, stored_as);
    f.append(reinterpret_cast<const char*>(block::kTag), block::kTagSize);
    return f + stored;
  };
  PackedFile packed;
  ASSERT_EQ(Read(file(stream, block::kStoredCompressed, image.size()), &packed), ReadStatus::kOk);
  EXPECT_EQ(std::string(packed.image.begin(), packed.image.end()), image);

  std::string damaged = stream;
  damaged[0] ^= 0x10;  // the first sequence's count of literals
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"one byte short", file(stream, block::kStoredCompressed, image.size() - 1)},
      {"one byte long", file(stream, block::kStoredCompressed, image.size() + 1)},
      {"no size", file(stream, block::kStoredCompressed, 0)},
      {"more than the format can hold", file(stream, block::kStoredCompressed, 0xFFFFFFFF)},
      {"a way of storing not known", file(stream, 2, image.size())},
      {"stream cut short", file(stream.substr(0, stream.size() - 3), 1, image.size())},
      {"stream damaged", file(damaged, block::kStoredCompressed, image.size())},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.file), ReadStatus::kNoImage) << c.name;

  std::string unchecked = file(stream, block::kStoredCompressed, image.size());
  unchecked[unchecked.size() - 2] ^= 1;  // the checksum no longer holds
  EXPECT_EQ(Read(unchecked), ReadStatus::kBadChecksum);
}

TEST(ImageReaderTest, AnotherBuildsImageIsRefused) {
  // Its checksum matches: only the build it was made by is wrong.
  PackedFile packed;
  // As long as the real build text "token" and different in one letter, so the bytes must be
  // compared and not just the length.
  EXPECT_EQ(Read(FakePackedFile(), &packed, "taken"), ReadStatus::kOtherBuild);
  EXPECT_EQ(std::string(packed.image.begin(), packed.image.end()), kImage);  // for --info
  EXPECT_EQ(Read(FakePackedFile(), &packed, kImage), ReadStatus::kOtherBuild);  // nothing after
  EXPECT_EQ(Read(FakePackedFile(), &packed, ""), ReadStatus::kOk);
}
