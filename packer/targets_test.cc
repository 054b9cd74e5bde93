#include "targets.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The first 20 bytes of an ELF header: class, data and machine.
std::string ElfHeader(int elf_class, int data, uint16_t machine) {
  std::string header = std::string("\177ELF") + char(elf_class) + char(data);
  header.resize(18, '\0');
  if (data == 2) {
    header += char(machine >> 8);
    header += char(machine & 0xFF);
  } else {
    header += char(machine & 0xFF);
    header += char(machine >> 8);
  }
  return header;
}

}  // namespace

TEST(TargetsTest, KnowsTheThreeTargetsAndRefusesOtherLayoutsByName) {
  for (const char* name : {"amd64", "arm64", "ppc64el"}) {
    ASSERT_NE(targets::Find(name), nullptr) << name;
    EXPECT_EQ(targets::Refusal(name), "") << name;
  }
  EXPECT_STREQ(targets::Host().name, "amd64");
  EXPECT_NE(targets::Refusal("s390x").find("big-endian"), std::string::npos);
  EXPECT_NE(targets::Refusal("i386").find("32-bit"), std::string::npos);
  EXPECT_NE(targets::Refusal("armhf").find("32-bit"), std::string::npos);
  for (const char* name : {"s390x", "i386", "riscv64", "", "AMD64", "x86_64"})
    EXPECT_EQ(targets::Find(name), nullptr) << name;
}

TEST(TargetsTest, NamesTheMachineAStubIsBuiltFor) {
  struct Case {
    int elf_class, data;
    uint16_t machine;
    const char* expected;
  } cases[] = {
      {2, 1, 62, "amd64"},
      {2, 1, 183, "arm64"},
      {2, 1, 21, "ppc64el"},
      {2, 2, 21, "ppc64"},
      {2, 2, 22, "s390x"},
      {1, 1, 3, "i386"},
      {1, 1, 40, "armhf"},
      {2, 1, 243, "ELF machine 243, 64-bit, little-endian"},
      {2, 2, 183, "ELF machine 183, 64-bit, big-endian"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(targets::MachineOf(ElfHeader(c.elf_class, c.data, c.machine)), c.expected);
  EXPECT_EQ(targets::MachineOf("#!/bin/sh\necho not elf\n"), "");
  EXPECT_EQ(targets::MachineOf("\177ELF"), "");
}

TEST(TargetsTest, AStubOfAnotherMachineDoesNotMatch) {
  std::string error;
  EXPECT_TRUE(targets::MachineMatches(ElfHeader(2, 1, 183), *targets::Find("arm64"), &error));
  EXPECT_FALSE(targets::MachineMatches(ElfHeader(2, 1, 183), *targets::Find("amd64"), &error));
  EXPECT_EQ(error, "it is a stub for arm64, not for amd64 (pack with --target arm64)");
  EXPECT_FALSE(targets::MachineMatches(ElfHeader(2, 2, 22), *targets::Find("ppc64el"), &error));
  EXPECT_EQ(error, "it is a stub for s390x, not for ppc64el");
  // Not ELF at all: the layout writer's refusal, not a machine's.
  EXPECT_TRUE(targets::MachineMatches("text", *targets::Find("amd64"), &error));
}

TEST(TargetsTest, FindsStubsInTheBuildTreeAndWhenInstalled) {
  const std::string installed = "../libexec/tempus/rxlaunch";
  std::set<std::string> files = {"/b/rxlaunch", "/b/stubs/rxlaunch-arm64"};
  auto exists = [&](const std::string& path) { return files.count(path) > 0; };
  EXPECT_EQ(targets::StubPath(targets::Host(), "/b/", installed, exists), "/b/rxlaunch");
  EXPECT_EQ(targets::StubPath(*targets::Find("ppc64el"), "/b/", installed, exists),
            "/b/stubs/rxlaunch-ppc64el");
  EXPECT_EQ(targets::Installed("/b/", installed, exists), "amd64 arm64");

  files = {"/usr/bin/../libexec/tempus/rxlaunch", "/usr/bin/../libexec/tempus/rxlaunch-ppc64el"};
  EXPECT_EQ(targets::StubPath(*targets::Find("arm64"), "/usr/bin/", installed, exists),
            "/usr/bin/../libexec/tempus/rxlaunch-arm64");
  EXPECT_EQ(targets::Installed("/usr/bin/", installed, exists), "amd64 ppc64el");
  files.clear();
  EXPECT_EQ(targets::Installed("/usr/bin/", installed, exists), "");
}
