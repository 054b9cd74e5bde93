/*
 * Tests the check a launcher stub must pass before it is packed into, and the naming of the
 * machine an ELF file is built for. Each refused case starts from a good FakeElf, changes it in
 * place and runs CheckStub, which stops at the first thing wrong; part of the message is matched
 * to tell which group of checks spoke. The other tests set the class, byte order, machine and
 * flags to see which names come out, and how much of a good stub is kept.
 */
#include "stub_mark.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "fake_elf.h"

namespace {

struct StubCase {
  const char* name;
  std::function<void(std::string*)> change;
  const char* error;  // part of the message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in StubCase's namespace; a
// failure then shows the case's name.
void PrintTo(const StubCase& c, std::ostream* os) { *os << c.name; }

class RefusedStubTest : public testing::TestWithParam<StubCase> {};

TEST_P(RefusedStubTest, SaysWhy) {
  std::string elf = FakeElf();
  GetParam().change(&elf);
  uint64_t kept = 0;
  std::string error;
  EXPECT_FALSE(stub::CheckStub(elf, kFakeMachine, &kept, &error));
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// This is 2^64 - 8: adding 16 gives 8, which a plain test of offset + length against the file size
// would let through.
constexpr uint64_t kHuge = ~uint64_t(0) - 7;  // wraps around when added to

// Offsets are those of a 64-bit file: the first program header lies at 64, the note's at 64 + 56 =
// 120. Under class 1 the header size is read at 0x28, where this file has its section table's
// offset. Read as big-endian, the machine bytes 62, 0 make 15872. A note segment of 20 bytes ends
// after the 12-byte note header and the 8-byte padded name, before the description.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedStubTest,
    testing::Values(
        StubCase{"script", [](std::string* e) { *e = "#!/bin/sh\necho hi\n"; }, "not an ELF"},
        StubCase{"cut in its header", [](std::string* e) { e->resize(63); }, "not an ELF"},
        StubCase{"unknown class", [](std::string* e) { (*e)[4] = 3; }, "class and byte order"},
        StubCase{"unknown byte order", [](std::string* e) { (*e)[5] = 0; },
                 "class and byte order"},
        StubCase{"32-bit fields that do not fit", [](std::string* e) { (*e)[4] = 1; },
                 "ELF header"},
        StubCase{"big-endian, so another machine", [](std::string* e) { (*e)[5] = 2; },
                 "not for amd64"},
        StubCase{"object file", [](std::string* e) { Put(e, 0x10, 1, 2); }, "executable"},
        StubCase{"header size", [](std::string* e) { Put(e, 0x34, 52, 2); }, "ELF header"},
        StubCase{"program header size", [](std::string* e) { Put(e, 0x36, 32, 2); },
                 "program headers"},
        StubCase{"no program headers", [](std::string* e) { Put(e, 0x38, 0, 2); },
                 "program headers"},
        StubCase{"program headers past the end", [](std::string* e) { Put(e, 0x38, 60000, 2); },
                 "program headers"},
        StubCase{"program header offset wraps", [](std::string* e) { Put(e, 0x20, kHuge, 8); },
                 "program headers"},
        StubCase{"program headers in the ELF header", [](std::string* e) { Put(e, 0x20, 8, 8); },
                 "program headers"},
        StubCase{"segment past the end", [](std::string* e) { Put(e, 64 + 0x20, 5000, 8); },
                 "program headers"},
        StubCase{"segment offset wraps",
                 [](std::string* e) {
                   Put(e, 64 + 0x08, kHuge, 8);
                   Put(e, 64 + 0x20, 16, 8);
                 },
                 "program headers"},
        StubCase{"nothing loadable", [](std::string* e) { Put(e, 64, 6, 4); }, "program headers"},
        StubCase{"section table offset wraps",
                 [](std::string* e) {  // offset + size * count comes round to the end
                   Put(e, 0x3A, 0xFFFF, 2);
                   Put(e, 0x3C, 0xFFFF, 2);
                   // The product, 4294836225, would overflow int, hence the uint64_t; the unsigned
                   // subtraction then wraps on purpose.
                   Put(e, 0x28, e->size() - uint64_t(0xFFFF) * 0xFFFF, 8);
                 },
                 "section header"},
        StubCase{"section table past the end", [](std::string* e) { Put(e, 0x3C, 4, 2); },
                 "section header"},
        StubCase{"section header size", [](std::string* e) { Put(e, 0x3A, 1, 2); },
                 "section header"},
        StubCase{"no mark", [](std::string* e) { Put(e, 120, 1, 4); }, "launcher stub"},
        StubCase{"another owner", [](std::string* e) { (*e)[kFakeNoteAt + 12] = 'X'; },
                 "launcher stub"},
        StubCase{"another note type", [](std::string* e) { Put(e, kFakeNoteAt + 8, 2, 4); },
                 "launcher stub"},
        StubCase{"another layout version",
                 [](std::string* e) { Put(e, kFakeNoteAt + 20, 2, 4); }, "launcher stub"},
        StubCase{"note longer than its segment",
                 [](std::string* e) { Put(e, kFakeNoteAt + 4, 0xFFFFFFF0, 4); },
                 "launcher stub"},
        StubCase{"segment shorter than the note",
                 [](std::string* e) { Put(e, 120 + 0x20, 20, 8); }, "launcher stub"}));

TEST(StubMarkTest, NamesTheMachineAFileIsBuiltFor) {
  // The ARM rows differ only in the float flag. The last two show the fallback description: a
  // machine the table lacks, and a known one in a byte order it lacks.
  struct Case {
    int elf_class, data;
    uint16_t machine;
    uint32_t flags;  // e_flags
    const char* expected;
  } cases[] = {
      {2, 1, 62, 0, "amd64"},
      {2, 1, 183, 0, "arm64"},
      {2, 1, 21, 0, "ppc64el"},
      {2, 2, 21, 0, "ppc64"},
      {2, 2, 22, 0, "s390x"},
      {1, 1, 3, 0, "i386"},
      {1, 1, 40, 0x5000400, "armhf"},  // EABI 5, hard float
      {1, 1, 40, 0x5000200, "armel"},  // EABI 5, soft float
      {2, 1, 8, 0x80000007, "mips64el"},
      {1, 1, 8, 0x70001007, "mipsel"},
      {2, 1, 243, 0x5, "riscv64"},  // RVC, double-float ABI
      {2, 1, 258, 0, "ELF machine 258, 64-bit, little-endian"},
      {2, 2, 183, 0, "ELF machine 183, 64-bit, big-endian"},
  };
  for (const Case& c : cases) {
    std::string elf = FakeElf();
    elf[4] = static_cast<char>(c.elf_class);
    elf[5] = static_cast<char>(c.data);
    Put(&elf, 0x12, c.machine, 2);
    // The flags sit after three word-sized fields, so their place depends on the class; the
    // machine is at 0x12 in both.
    Put(&elf, c.elf_class == 2 ? 0x30 : 0x24, c.flags, 4);
    // Put writes the low byte first. Only the machine is swapped, as the flags of the big-endian
    // rows are 0.
    if (c.data == 2) std::swap(elf[0x12], elf[0x13]);
    EXPECT_EQ(stub::MachineName(elf), c.expected);
  }
  EXPECT_EQ(stub::MachineName("#!/bin/sh\necho not elf\n"), "");
  // The magic alone is shorter than the 20 bytes MachineName needs to reach the machine field.
  EXPECT_EQ(stub::MachineName("\177ELF"), "");
}

TEST(StubMarkTest, RefusesAStubForAnotherMachine) {
  uint64_t kept = 0;
  std::string error;
  std::string arm64 = FakeElf();
  Put(&arm64, 0x12, 183, 2);
  EXPECT_TRUE(stub::CheckStub(arm64, 183, &kept, &error)) << error;
  EXPECT_FALSE(stub::CheckStub(arm64, 62, &kept, &error));
  EXPECT_EQ(error, "it is a stub for arm64, not for amd64");
  // The wanted side is named from the machine number alone, so 21 gives the first row that has it,
  // ppc64el and not ppc64.
  EXPECT_FALSE(stub::CheckStub(FakeElf(), 21, &kept, &error));
  EXPECT_EQ(error, "it is a stub for amd64, not for ppc64el");
  std::string s390x = FakeElf();
  s390x[5] = 2;
  // Stored low byte first, 22 << 8 is the bytes 0, 22, which read as 22 in big-endian order. The
  // other fields can stay little-endian, since CheckStub compares the machine before it reads
  // them.
  Put(&s390x, 0x12, 22 << 8, 2);
  EXPECT_FALSE(stub::CheckStub(s390x, 62, &kept, &error));
  EXPECT_EQ(error, "it is a stub for s390x, not for amd64");
}

TEST(StubMarkTest, AcceptsAStubAndKeepsWhatTheLoaderMaps) {
  uint64_t kept = 0;
  std::string error;
  EXPECT_TRUE(stub::CheckStub(FakeElf(), kFakeMachine, &kept, &error)) << error;
  // A section table is dropped only when it ends exactly at the end of the file, and never so far
  // that a segment or the program headers are cut.
  EXPECT_EQ(kept, 208u);  // the section table goes

  // A section table placed inside the ELF header cannot cut it away.
  std::string early = FakeElf();
  Put(&early, 0x28, early.size() - 3 * 64 - 200, 8);
  ASSERT_TRUE(stub::CheckStub(early, kFakeMachine, &kept, &error)) << error;
  EXPECT_GE(kept, 200u);
}

}  // namespace
