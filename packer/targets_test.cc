/*
 * Checks the table of target machines, the paths derived from it, and its agreement with the ELF
 * check in stub_mark.h. The file lookups take a predicate instead of touching the disk; here it is
 * a lambda over a set of path strings, captured by reference, so assigning a new set changes what
 * later calls find. The expected host is amd64, so the first test holds only on a build for that
 * machine.
 */
#include "targets.h"

#include <gtest/gtest.h>

#include <set>

#include "stub_mark.h"

TEST(TargetsTest, KnowsEveryDebianReleaseArchitectureAndWhichShareTheHostsLayout) {
  std::string all, shared;
  for (const targets::Target& target : targets::All()) {
    // Compares addresses: Find must return the table's own element, and no two entries may share a
    // name.
    EXPECT_EQ(targets::Find(target.name), &target);
    all += std::string(all.empty() ? "" : " ") + target.name;
    if (targets::SharesHostLayout(target)) shared += std::string(" ") + target.name;
  }
  EXPECT_EQ(all, "amd64 arm64 armel armhf i386 mips64el mipsel ppc64el s390x");
  EXPECT_STREQ(targets::Host().name, "amd64");
  // The list takes matching word size and byte order: s390x is 64-bit but big-endian, and armel,
  // armhf, i386 and mipsel are 32-bit.
  EXPECT_EQ(shared, " amd64 arm64 mips64el ppc64el");
  for (const char* name : {"riscv64", "", "AMD64", "x86_64", "ppc64"})
    EXPECT_EQ(targets::Find(name), nullptr) << name;
}

TEST(TargetsTest, FindsTheEmulatorOnTheSearchPathAndTheTokenizerBesideTheStub) {
  const targets::Target& s390x = *targets::Find("s390x");
  std::set<std::string> files = {"/opt/q/qemu-s390x", "/usr/bin/qemu-s390x"};
  auto executable = [&](const std::string& path) { return files.count(path) > 0; };
  // /nowhere has no match, the empty entry is skipped, and /opt/q wins because it comes before
  // /usr/bin.
  EXPECT_EQ(targets::FindEmulator(s390x, "/nowhere::/opt/q:/usr/bin", executable),
            "/opt/q/qemu-s390x");
  EXPECT_EQ(targets::FindEmulator(*targets::Find("armhf"), "/opt/q:/usr/bin", executable), "");
  files = {"qemu-s390x"};  // an empty entry is not the current directory
  EXPECT_EQ(targets::FindEmulator(s390x, ":/usr/bin", executable), "");
  EXPECT_EQ(targets::TokenizerPath(s390x, "/b/stubs/rxlaunch-s390x"), "/b/stubs/rxtokenize-s390x");
}

TEST(TargetsTest, FindsStubsInTheBuildTreeAndWhenInstalled) {
  const std::string installed = "../libexec/tempus/rxlaunch";
  std::set<std::string> files = {"/b/rxlaunch", "/b/stubs/rxlaunch-arm64"};
  auto exists = [&](const std::string& path) { return files.count(path) > 0; };
  EXPECT_EQ(targets::StubPath(targets::Host(), "/b/", installed, exists), "/b/rxlaunch");
  // This stub is not in the set, so StubPath names a path even where no file exists; Installed
  // below lists only those that do.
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
    std::string header = "\177ELF";
    header += static_cast<char>(target.bits == 64 ? 2 : 1);
    header += static_cast<char>(target.big_endian ? 2 : 1);
    header.resize(64, '\0');
    // The machine number is a 16-bit field at offset 18 in the target's own byte order: 0x0016 is
    // stored as 16 00 on a little-endian target and as 00 16 on a big-endian one.
    header[target.big_endian ? 19 : 18] = static_cast<char>(target.machine & 0xFF);
    header[target.big_endian ? 18 : 19] = static_cast<char>(target.machine >> 8);
    // armel and armhf share one machine number. Byte 0x25 is the second byte of the 32-bit
    // header's flags, so this sets 0x400, which tells them apart.
    if (std::string(target.name) == "armhf") header[0x25] = 0x04;  // hard-float ABI
    EXPECT_EQ(stub::MachineName(header), target.name);
  }
}
