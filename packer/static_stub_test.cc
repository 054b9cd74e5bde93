/*
 * Checks the verdict on small ELF images, each a fake stub whose segment header is overwritten to
 * point at chosen bytes. The cases cover both proofs of dynamic linking, the static forms that
 * must pass, and a segment that reaches outside the file.
 */
#include "static_stub.h"

#include <gtest/gtest.h>

#include "fake_elf.h"

namespace packer {

namespace {

constexpr size_t kAt = 260;  // inside the fake's file, past its note

// The fake stub with its loadable segment's header made into |type|,
// pointing at |bytes| placed at kAt.
std::string WithSegment(uint32_t type, const std::string& bytes) {
  std::string elf = FakeElf(200, 208 + 3 * 64 + 200);
  // These are the fields NotStaticReason reads: the type at +0, the file offset at +8 and the file
  // size at +0x20.
  Put(&elf, 64, type, 4);
  Put(&elf, 64 + 0x08, kAt, 8);
  Put(&elf, 64 + 0x20, bytes.size(), 8);
  elf.replace(kAt, bytes.size(), bytes);
  return elf;
}

std::string DynamicEntries(std::initializer_list<uint64_t> tags) {
  // An entry is 16 bytes with its tag in the first 8; the value stays zero, as the code tested
  // looks at tags only.
  std::string entries(16 * tags.size(), '\0');
  size_t i = 0;
  for (uint64_t tag : tags) Put(&entries, 16 * i++, tag, 8);
  return entries;
}

TEST(StaticStubTest, NamesWhatMakesAStubDynamic) {
  struct Case {
    const char* what;
    std::string elf;
    const char* said;  // "" for a static stub
  } cases[] = {
      {"static", FakeElf(), ""},
      {"static-pie: a dynamic section without needed libraries",
       WithSegment(2, DynamicEntries({0x1e, 0x6ffffffb, 0})), ""},
      {"interpreter", WithSegment(3, std::string("/lib64/ld-linux-x86-64.so.2\0", 28)),
       "its program interpreter is /lib64/ld-linux-x86-64.so.2"},
      {"needed library", WithSegment(2, DynamicEntries({0x1e, 1, 0})), "needs a shared library"},
      {"needed after the end is not read", WithSegment(2, DynamicEntries({0x1e, 0, 1})), ""},
  };
  for (const Case& c : cases) {
    std::string why = NotStaticReason(c.elf);
    if (*c.said == '\0') {
      EXPECT_EQ(why, "") << c.what;
    } else {
      EXPECT_NE(why.find(c.said), std::string::npos) << c.what << ": " << why;
      EXPECT_NE(why.find("only where that C library is installed"), std::string::npos) << why;
    }
  }
}

TEST(StaticStubTest, SegmentOutsideTheFileIsNotRead) {
  std::string elf = WithSegment(3, "/lib/ld.so");
  // The size check skips the segment before its type is examined, so no interpreter is reported.
  Put(&elf, 64 + 0x20, 1u << 30, 8);  // p_filesz past the end
  EXPECT_EQ(NotStaticReason(elf), "");
}

}  // namespace

}  // namespace packer
