/*
 * Checks that parts added to a fake packed file leave the rest of it alone, read back as they were
 * given, and are refused once damaged. WithParts builds the file in memory, File puts it in a
 * temporary file for the reader, and Entries reads the table back, replacing the caller's list
 * whatever the status.
 */
#include "parts.h"

#include <gtest/gtest.h>

#include "block_format.h"
#include "fake_packed_file.h"
#include "image_reader.h"

namespace {

const std::string& kImage = kFakeImage;

// Only the 70000 equal bytes reach kCompressFrom (65536), so that part is stored compressed and
// the others plain; the last has no bytes at all.
const std::vector<Part> kParts = {
    {PartKind::kProgram, "main.rex", "say twice(2)\n"},
    {PartKind::kModuleImage, "TWICE.rex", std::string(70000, 'i')},
    {PartKind::kModuleSource, "TWICE.rex", "return arg(1) * 2\n"},
    {PartKind::kModuleImage, "empty.rex", ""},
};

struct File {
  explicit File(const std::string& bytes) : file(std::tmpfile()) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
  }
  ~File() { std::fclose(file); }
  std::FILE* file;
};

std::string WithParts() {
  std::string packed = FakePackedFile(), error;
  EXPECT_TRUE(AddParts(kParts, &packed, &error)) << error;
  return packed;
}

ReadStatus Entries(const std::string& bytes, std::vector<PartEntry>* entries) {
  File f(bytes);
  PackedFile packed;
  ReadStatus status = ReadPackedFile(f.file, "", &packed);
  *entries = packed.entries;
  return status;
}

}  // namespace

TEST(PartsTest, NoPartsLeaveTheFileAsItWas) {
  std::string packed = FakePackedFile(), error;
  ASSERT_TRUE(AddParts({}, &packed, &error));
  EXPECT_EQ(packed, FakePackedFile());
  std::vector<PartEntry> entries;
  EXPECT_EQ(Entries(packed, &entries), ReadStatus::kOk);
  EXPECT_TRUE(entries.empty());
}

TEST(PartsTest, PartsFollowTheBlockAndReadBack) {
  std::string packed = WithParts();
  std::string plain = FakePackedFile();  // only the descriptor's table field differs
  EXPECT_EQ(packed.compare(0, 64 + 12, plain, 0, 64 + 12), 0);
  // The descriptor starts at 64 and its table fields are bytes 12 to 23 of it, so 76 to 87 are
  // left out of the comparison.
  EXPECT_EQ(packed.compare(64 + 24, plain.size() - 88, plain, 64 + 24, plain.size() - 88), 0);
  File f(packed);
  PackedFile read;  // the program's image reads as before
  ASSERT_EQ(ReadPackedFile(f.file, "", &read), ReadStatus::kOk);
  EXPECT_EQ(std::string(read.image.begin(), read.image.end()), kImage);
  EXPECT_EQ(read.descriptor.table_offset, FakePackedFile().size());
  const std::vector<PartEntry>& entries = read.entries;
  ASSERT_EQ(entries.size(), kParts.size());
  for (size_t i = 0; i < kParts.size(); ++i) {
    EXPECT_EQ(entries[i].kind, kParts[i].kind);
    EXPECT_EQ(entries[i].name, kParts[i].name);
    EXPECT_EQ(entries[i].compressed, i == 1);  // only the large one
    std::string data;
    EXPECT_TRUE(ReadPart(f.file, entries[i], &data));
    EXPECT_EQ(data, kParts[i].data);
  }
  EXPECT_EQ(entries.back().offset + entries.back().length, packed.size());
}

TEST(PartsTest, DamageIsFound) {
  std::string packed = WithParts();
  std::vector<PartEntry> entries;
  ASSERT_EQ(Entries(packed, &entries), ReadStatus::kOk);

  std::string table = packed;  // a byte of the table
  // The last entry takes 20 + 9 bytes, so 30 back from the first part is the final letter of the
  // name in the entry before. The lengths still add up; the table's checksum does not.
  table[entries[0].offset - 30] ^= 1;
  EXPECT_EQ(Entries(table, &entries), ReadStatus::kBadParts);

  EXPECT_EQ(Entries(packed.substr(0, packed.size() - 1), &entries), ReadStatus::kBadParts);

  // The failed reads replaced the entries, so they are read anew.
  ASSERT_EQ(Entries(packed, &entries), ReadStatus::kOk);
  std::string part = packed;  // a byte of a module's image
  // Past the 4-byte expanded size, within the compressed bytes. Each part has its own checksum, so
  // the next one still reads.
  part[entries[1].offset + 5] ^= 1;
  File f(part);
  std::string data;
  EXPECT_FALSE(ReadPart(f.file, entries[1], &data));
  EXPECT_TRUE(ReadPart(f.file, entries[2], &data));
}

TEST(PartsTest, CallNameIsTheBareUpperCaseFileName) {
  EXPECT_EQ(CallName("script/tempus.rex"), "TEMPUS");
  EXPECT_EQ(CallName("Twice"), "TWICE");
  EXPECT_EQ(CallName("a.b/lib.v2.rexx"), "LIB.V2");
  EXPECT_EQ(CallName(".hidden"), ".HIDDEN");
}
