/*
 * Tests the emulator search against a made-up machine, where a set of paths says what is
 * executable and a map holds what files contain. Only the binfmt_misc directory is a real,
 * temporary one, because the search lists it with opendir(); the text of its entries still comes
 * from the map. The cases cover the order of the search, a named emulator that is missing, and the
 * kernel's entries both enabled and disabled.
 */
#include "emulator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>

namespace {

// An ELF header of a 32-bit little-endian ARM program, as far as the
// kernel's qemu-arm entry compares it.
const std::string kArmHead = std::string("\177ELF\1\1\1\0\0\0\0\0\0\0\0\0\2\0\50\0", 20);

// binfmt_misc's entry for qemu-arm, as Debian's qemu-user-binfmt registers it.
const char kArmEntry[] =
    "enabled\ninterpreter /usr/libexec/qemu-binfmt/arm-binfmt-P\nflags: POCF\noffset 0\n"
    "magic 7f454c4601010100000000000000000002002800\n"
    "mask ffffffffffffff00fffffffffffffffffeffffff\n";

// The functions that Get() returns capture |this|, so the FakeSystem must outlive the System made
// from it. An empty |dir| leaves binfmt_misc out of the search.
struct FakeSystem {
  std::set<std::string> executables;
  std::map<std::string, std::string> files;
  std::string dir;

  emulator::System Get(const std::string& path) {
    emulator::System system;
    system.search_path = path;
    system.executable = [this](const std::string& file) { return executables.count(file) > 0; };
    system.binfmt_dir = dir;
    system.read = [this](const std::string& file) {
      auto it = files.find(file);
      // A file that is not in the map reads as empty, just as the real reader answers for one it
      // cannot open.
      return it == files.end() ? std::string() : it->second;
    };
    return system;
  }
};

// The pointer is not checked, so these tests rely on the target table having an "armhf" entry.
const targets::Target& Armhf() { return *targets::Find("armhf"); }

}  // namespace

TEST(EmulatorTest, FindsTheEmulatorInOrder) {
  // Each emulator found this way is both the description and the single word of the command, so
  // |how| serves for both comparisons.
  const struct {
    std::set<std::string> executables;
    std::string given, how;
  } cases[] = {
      {{"/a/qemu-arm", "/b/qemu-arm-static"}, "", "/a/qemu-arm"},
      {{"/b/qemu-arm", "/a/qemu-arm-static"}, "", "/b/qemu-arm"},  // either directory
      {{"/b/qemu-arm-static"}, "", "/b/qemu-arm-static"},
      {{"/a/qemu-arm", "/b/box"}, "box", "/b/box"},                 // a name on the path
      {{"/a/qemu-arm", "/opt/emu"}, "/opt/emu", "/opt/emu"},        // a path as it stands
  };
  for (const auto& c : cases) {
    FakeSystem fake;
    fake.executables = c.executables;
    emulator::Choice choice;
    std::string error;
    ASSERT_TRUE(emulator::Find(Armhf(), c.given, "/stubs/rxtokenize-armhf", fake.Get("/a::/b"),
                               &choice, &error))
        << error;
    EXPECT_EQ(choice.how, c.how);
    EXPECT_EQ(choice.command, std::vector<std::string>{c.how});
  }
}

TEST(EmulatorTest, AnEmulatorGivenMustBeThere) {
  // qemu-arm is present here and would be found if no name were given. Both calls must fail all
  // the same.
  FakeSystem fake;
  fake.executables = {"/a/qemu-arm"};
  emulator::Choice choice;
  std::string error;
  EXPECT_FALSE(emulator::Find(Armhf(), "box", "t", fake.Get("/a"), &choice, &error));
  EXPECT_EQ(error, "the emulator 'box' is not on the search path");
  EXPECT_FALSE(emulator::Find(Armhf(), "/opt/box", "t", fake.Get("/a"), &choice, &error));
  EXPECT_EQ(error, "the emulator '/opt/box' is not an executable file");
}

TEST(EmulatorTest, TheKernelsBinfmtEntryRunsTheTokenizerDirectly) {
  // mkdtemp() writes the final name over the X's, so this has to be an array and not a pointer to
  // a literal.
  char dir[] = "/tmp/binfmt.XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  // The files are empty on disk, as only their names are read from there.
  for (const char* name : {"status", "register", "qemu-arm", "python3.11"})
    std::ofstream(std::string(dir) + "/" + name) << "";
  FakeSystem fake;
  fake.dir = dir;
  // The python3.11 entry is enabled too, but its magic starts with a7 where the tokenizer starts
  // with 7f. It must be passed over whichever entry readdir() returns first.
  fake.files = {{fake.dir + "/status", "enabled\n"},
                {fake.dir + "/python3.11", "enabled\ninterpreter /usr/bin/python3\nmagic a70d0d0a\n"},
                {fake.dir + "/qemu-arm", kArmEntry},
                {"/stubs/rxtokenize-armhf", kArmHead + "rest of the file"}};
  emulator::Choice choice;
  std::string error;
  ASSERT_TRUE(emulator::Find(Armhf(), "", "/stubs/rxtokenize-armhf", fake.Get("/a"), &choice,
                             &error)) << error;
  EXPECT_EQ(choice.command, std::vector<std::string>{});
  EXPECT_EQ(choice.how, "binfmt_misc (/usr/libexec/qemu-binfmt/arm-binfmt-P)");

  // Not when the entry, or binfmt_misc, is disabled, or another machine's
  // tokenizer is asked about: then the message names the packages.
  std::string s390x = kArmHead;
  // Byte 18 holds the ELF machine number: 22 is S/390, where the ARM header has 40 (octal 50). The
  // entry's mask is ff there, so the magic no longer matches.
  s390x[18] = 22;
  // Each map replaces one file's contents. kArmEntry + 7 skips the seven letters of "enabled", so
  // the second entry differs from the working one in that word alone.
  const std::map<std::string, std::string> off[] = {
      {{fake.dir + "/status", "disabled\n"}},
      {{fake.dir + "/qemu-arm", std::string("disabled") + (kArmEntry + 7)}},
      {{"/stubs/rxtokenize-armhf", s390x}},
  };
  for (const auto& change : off) {
    // Works on a copy, so that each change is tested alone with everything else still in order.
    FakeSystem other = fake;
    for (const auto& [file, text] : change) other.files[file] = text;
    EXPECT_FALSE(emulator::Find(Armhf(), "", "/stubs/rxtokenize-armhf", other.Get("/a"), &choice,
                                &error));
    EXPECT_EQ(error,
              "packing for armhf runs its interpreter under qemu-arm (or qemu-arm-static), which "
              "is not installed: install the package qemu-user (or qemu-user-static), or name an "
              "emulator with --emulator PROGRAM");
  }
  // rmdir() removes only an empty directory, so the files go first.
  for (const char* name : {"status", "register", "qemu-arm", "python3.11"})
    unlink((std::string(dir) + "/" + name).c_str());
  rmdir(dir);
}
