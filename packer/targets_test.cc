#include "targets.h"

#include <gtest/gtest.h>

#include <set>

#include "stub_mark.h"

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

TEST(TargetsTest, EachTargetsMachineIsTheOneTheStubCheckNames) {
  for (const targets::Target& target : targets::All()) {
    std::string header = "\177ELF\2\1\1";
    header.resize(20, '\0');
    header[18] = static_cast<char>(target.machine & 0xFF);
    header[19] = static_cast<char>(target.machine >> 8);
    EXPECT_EQ(stub::MachineName(header), target.name);
  }
}
