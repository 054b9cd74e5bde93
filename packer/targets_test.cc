/*
 * Tests the lookup of targets by either name, the paths derived for stubs and tokenizers, and the
 * agreement of the table with the stub check. File existence is simulated by a set of paths, so no
 * stub has to be installed. Expectations that depend on the Debian release are chosen from the
 * release the build names.
 */
#include "targets.h"

#include <gtest/gtest.h>

#include <set>

#include "stub_mark.h"
#include "targets_table.h"

TEST(TargetsTest, FindsTargetsByDebiansNameOrUnamesAndKnowsWhichShareTheHostsLayout) {
  // The shares_layout column below is written for a 64-bit little-endian host, so it holds only
  // where this does.
  EXPECT_STREQ(targets::Host().name, "amd64");
  const std::string release = TEMPUS_DEBIAN_RELEASE;
  struct Case {
    const char* name;
    const char* target;  // nullptr: none
    bool shares_layout;
  };
  // A null target means Find must fail: riscv64 is expected in release 13 only, mipsel and
  // mips64el in 12 only.
  const Case cases[] = {
      {"amd64", "amd64", true},    {"x86_64", "amd64", true},   {"aarch64", "arm64", true},
      {"armv7l", "armhf", false},  {"armel", "armel", false},   {"i686", "i386", false},
      {"ppc64le", "ppc64el", true}, {"s390x", "s390x", false},
      {"riscv64", release == "13" ? "riscv64" : nullptr, true},
      {"mipsel", release == "12" ? "mipsel" : nullptr, false},
      {"mips64el", release == "12" ? "mips64el" : nullptr, true},
      {"", nullptr, false},        {"AMD64", nullptr, false},   {"ppc64", nullptr, false},
      {"armv7", nullptr, false},   {"arm", nullptr, false},
  };
  for (const Case& c : cases) {
    const targets::Target* found = targets::Find(c.name);
    if (!c.target) {
      EXPECT_EQ(found, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_STREQ(found->name, c.target);
    EXPECT_EQ(targets::SharesHostLayout(*found), c.shares_layout) << c.name;
  }
  // No name of one target is a name of another.
  for (const targets::Target& target : targets::All()) {
    // Compares addresses, so a name that an earlier target also answers to would fail here.
    EXPECT_EQ(targets::Find(target.name), &target);
    if (*target.uname) {
      EXPECT_EQ(targets::Find(target.uname), &target) << target.uname;
    }
  }
}

TEST(TargetsTest, FindsTheTokenizerBesideTheStub) {
  const targets::Target& s390x = *targets::Find("s390x");
  EXPECT_EQ(targets::TokenizerPath(s390x, "/b/stubs/rxlaunch-s390x"), "/b/stubs/rxtokenize-s390x");
}

TEST(TargetsTest, FindsStubsInTheBuildTreeAndWhenInstalled) {
  const std::string installed = "../libexec/tempus/rxlaunch";
  std::set<std::string> files = {"/b/rxlaunch", "/b/stubs/rxlaunch-arm64"};
  auto exists = [&](const std::string& path) { return files.count(path) > 0; };
  EXPECT_EQ(targets::StubPath(targets::Host(), "/b/", installed, exists), "/b/rxlaunch");
  // No such file is in the set: StubPath says where a stub belongs, while Installed lists only
  // those that exist.
  EXPECT_EQ(targets::StubPath(*targets::Find("ppc64el"), "/b/", installed, exists),
            "/b/stubs/rxlaunch-ppc64el");
  EXPECT_EQ(targets::Installed("/b/", installed, exists), "amd64 arm64");

  // Without rxlaunch in the program's own directory the installed layout applies. The paths keep
  // their "..", since they are joined as text and not normalised.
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
    // The machine is a 16-bit field at bytes 18 and 19 in the target's byte order: 0x0016 is
    // stored as 00 16 when big-endian and as 16 00 when little-endian.
    header[target.big_endian ? 19 : 18] = static_cast<char>(target.machine & 0xFF);
    header[target.big_endian ? 18 : 19] = static_cast<char>(target.machine >> 8);
    // armel and armhf have the same ELF machine, so the name depends on this flag.
    if (std::string(target.name) == "armhf") header[0x25] = 0x04;  // hard-float ABI
    EXPECT_EQ(stub::MachineName(header), target.name);
  }
}
