#include "image_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "block_format.h"
#include "fake_elf.h"
#include "image_reader.h"

namespace {

uint32_t U32(const std::string& bytes, size_t at) {
  return block::GetU32(reinterpret_cast<const unsigned char*>(bytes.data()) + at);
}

std::string Pack(const std::string& launcher, const std::string& image) {
  std::string packed, error;
  EXPECT_TRUE(PackExecutable(launcher, image, kFakeMachine, &packed, &error)) << error;
  return packed;
}

}  // namespace

TEST(PackTest, ReplacesTheSectionTableWithTheBlock) {
  std::string elf = FakeElf();
  std::string image = "IMAGE BYTES";
  std::string packed = Pack(elf, image);

  uint32_t h = U32(packed, 60);
  EXPECT_EQ(h, 0x10000u);  // the first 64 KiB boundary after what is kept
  EXPECT_EQ(packed.substr(0x28, 8), std::string(8, '\0'));  // e_shoff
  EXPECT_EQ(packed.compare(0, 0x28, elf, 0, 0x28), 0);
  EXPECT_EQ(packed.compare(64, 208 - 64, elf, 64, 208 - 64), 0);
  EXPECT_EQ(packed.find_first_not_of('\0', 208), h);  // the section table gone

  uint32_t o = U32(packed, h + 152), l = U32(packed, h + 156);
  EXPECT_EQ(o, h + block::kDescriptorSize);
  EXPECT_EQ(l, image.size() + 4);
  EXPECT_EQ(packed.size(), o + l);  // the block ends the file
  EXPECT_EQ(packed.substr(o, 4), "NB0\5");
  EXPECT_EQ(packed.substr(o + 4), image);
}

TEST(PackTest, KeepsWhatTheLoaderMapsAndAligns) {
  // Section table not at the end: everything stays, zeros follow up to the
  // next 64 KiB boundary, where the descriptor goes, so e_shnum is 0.
  std::string elf = FakeElf(200, 208, 5);
  std::string packed = Pack(elf, "x");
  EXPECT_EQ(U32(packed, 60), 0x10000u);
  EXPECT_EQ(packed.compare(64, elf.size() - 64, elf, 64), 0);
  EXPECT_EQ(packed.find_first_not_of('\0', elf.size()), 0x10000u);
  // A segment reaching past the section table keeps the table's bytes too.
  elf = FakeElf(400, 208);
  EXPECT_EQ(Pack(elf, "x").compare(208, 192, elf, 208, 192), 0);
}

TEST(PackTest, RepackingReplacesTheOldBlock) {
  std::string elf = FakeElf();
  EXPECT_EQ(Pack(Pack(elf, "first image"), "second"), Pack(elf, "second"));
}

TEST(PackTest, TheLauncherReadsWhatThePackerWrote) {
  std::string image(100000, 'i');
  std::string packed = Pack(FakeElf(), image);
  std::FILE* file = std::tmpfile();
  std::fwrite(packed.data(), 1, packed.size(), file);
  PackedFile read;
  EXPECT_EQ(ReadPackedFile(file, "iii", &read), ReadStatus::kOk);
  std::fclose(file);
  EXPECT_EQ(std::string(read.image.begin(), read.image.end()), image);
}

// A large image is stored compressed where that saves enough, and reads
// back the same; a small or incompressible one as it is.
TEST(PackTest, StoresLargeImagesCompressed) {
  std::mt19937 random(2);
  std::string noise(100000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const struct {
    const char* name;
    std::string image;
    bool compressed;
  } cases[] = {
      {"small", "iii" + std::string(60000, 'x'), false},
      {"large", "iii" + std::string(100000, 'x'), true},
      {"incompressible", "iii" + noise, false},
  };
  for (const auto& c : cases) {
    std::string packed = Pack(FakeElf(), c.image);
    uint32_t h = U32(packed, 60);
    uint32_t stored = U32(packed, h + 156) - 4;
    EXPECT_EQ(U32(packed, h + block::kStoredAsAt), c.compressed ? block::kStoredCompressed : 0u)
        << c.name;
    EXPECT_EQ(U32(packed, h + block::kExpandedSizeAt), c.compressed ? c.image.size() : 0u)
        << c.name;
    EXPECT_EQ(stored < c.image.size(), c.compressed) << c.name;
    EXPECT_EQ(U32(packed, h + 8), block::Checksum(packed.data() + h + 164, stored)) << c.name;
    std::FILE* file = std::tmpfile();
    std::fwrite(packed.data(), 1, packed.size(), file);
    PackedFile read;
    EXPECT_EQ(ReadPackedFile(file, "iii", &read), ReadStatus::kOk) << c.name;
    std::fclose(file);
    EXPECT_EQ(std::string(read.image.begin(), read.image.end()), c.image) << c.name;
    EXPECT_EQ(read.stored_size, stored) << c.name;
  }
}

TEST(PackTest, RefusesWhatIsNotAnElfExecutable) {
  std::string packed, error;
  EXPECT_FALSE(PackExecutable("#!/bin/sh\necho hi\n", "x", kFakeMachine, &packed, &error));
  EXPECT_NE(error.find("ELF"), std::string::npos);
  std::string elf32 = FakeElf();
  elf32[4] = 1;
  EXPECT_FALSE(PackExecutable(elf32, "x", kFakeMachine, &packed, &error));
  // A segment past the end.
  EXPECT_FALSE(PackExecutable(FakeElf(5000), "x", kFakeMachine, &packed, &error));
  std::string bad_headers = FakeElf();
  Put(&bad_headers, 0x38, 60000, 2);
  EXPECT_FALSE(PackExecutable(bad_headers, "x", kFakeMachine, &packed, &error));
}
