#include "own_file.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace launcher {

namespace {

// Pretends that a fixed set of paths are regular files, and records every
// path the lookup tries and every file it reads.
class FakeSystem : public System {
 public:
  std::set<std::string> files;
  std::set<std::string> without_image;  // files whose descriptor has no marker
  std::map<std::string, std::string> env;
  std::map<std::string, std::string> real;  // what RealPath answers, else empty
  std::vector<std::string> tried, read;
  std::string opened;

  std::FILE* OpenRegularFile(const std::string& path) override {
    tried.push_back(path);
    if (!files.count(path)) return nullptr;
    std::FILE* file = std::tmpfile();
    paths[file] = opened = path;
    return file;
  }
  ReadStatus ReadPacked(std::FILE* file, PackedFile* packed) override {
    const std::string& path = paths[file];
    read.push_back(path);
    packed->head = path;  // so that a test sees which file's reading it got
    packed->descriptor.marked = !without_image.count(path);
    return packed->descriptor.marked ? ReadStatus::kOk : ReadStatus::kBadChecksum;
  }
  const char* GetEnv(const char* name) override {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  }
  std::string RealPath(const std::string& path) override {
    auto it = real.find(path);
    return it == real.end() ? "" : it->second;
  }

 private:
  std::map<std::FILE*, std::string> paths;
};

std::string Lookup(FakeSystem* system, const std::string& name, std::string* path = nullptr) {
  OwnFile own;
  bool found = OpenOwnFile(system, name, &own);
  if (path) *path = own.path;
  if (!found) return "";
  std::fclose(own.file);
  return system->opened;
}

}  // namespace

TEST(OwnFileTest, PrefersTheFileTheKernelStarted) {
  FakeSystem system;
  system.files = {"/proc/self/exe", "./tempus", "/usr/bin/tempus"};
  system.env["PATH"] = "/usr/bin";
  EXPECT_EQ(Lookup(&system, "tempus"), "/proc/self/exe");
  EXPECT_EQ(Lookup(&system, "./tempus"), "/proc/self/exe");
}

TEST(OwnFileTest, StartedThroughTheLoaderFallsBackToTheName) {
  // The kernel started the dynamic loader, which holds no image.
  FakeSystem system;
  system.files = {"/proc/self/exe", "./tempus", "/usr/bin/tempus"};
  system.without_image = {"/proc/self/exe"};
  system.env["PATH"] = "/usr/bin";
  EXPECT_EQ(Lookup(&system, "./tempus"), "./tempus");
  EXPECT_EQ(Lookup(&system, "tempus"), "/usr/bin/tempus");  // never ./tempus
}

TEST(OwnFileTest, EachFileOpenedIsReadOnceAndThatReadingIsKept) {
  struct Case {
    bool loader;  // started as "ld.so ./tempus": the kernel's file holds no image
    std::vector<std::string> read;
  } cases[] = {
      {false, {"/proc/self/exe"}},
      {true, {"/proc/self/exe", "./tempus"}},
  };
  for (const Case& c : cases) {
    FakeSystem system;
    system.files = {"/proc/self/exe", "./tempus"};
    if (c.loader) system.without_image = {"/proc/self/exe"};
    OwnFile own;
    ASSERT_TRUE(OpenOwnFile(&system, "./tempus", &own));
    std::fclose(own.file);
    EXPECT_EQ(system.read, c.read);
    EXPECT_EQ(own.packed.head, c.read.back());
    EXPECT_EQ(own.status, ReadStatus::kOk);
  }
  // A file found by name is read, and answers, even when it holds no image.
  FakeSystem system;
  system.files = {"./tempus"};
  system.without_image = {"./tempus"};
  OwnFile own;
  ASSERT_TRUE(OpenOwnFile(&system, "./tempus", &own));
  std::fclose(own.file);
  EXPECT_EQ(system.read, std::vector<std::string>{"./tempus"});
  EXPECT_EQ(own.status, ReadStatus::kBadChecksum);
}

TEST(OwnFileTest, NameWithSlashIsOpenedAsGiven) {
  FakeSystem system;
  system.files = {"bin/tempus", "/usr/bin/tempus"};
  system.env["PATH"] = "/usr/bin";
  EXPECT_EQ(Lookup(&system, "bin/tempus"), "bin/tempus");
  EXPECT_EQ(Lookup(&system, "sub/missing"), "");
  EXPECT_EQ(system.tried.back(), "sub/missing");  // no search for a name with a directory
}

TEST(OwnFileTest, BareNameIsSearchedAlongPathOnly) {
  FakeSystem system;
  system.files = {"tempus", "./tempus", "/opt/c/tempus", "/opt/d/tempus"};
  system.env["PATH"] = "/opt/a::/opt/b/:/opt/c:/opt/d";
  EXPECT_EQ(Lookup(&system, "tempus"), "/opt/c/tempus");
  std::vector<std::string> expected = {"/proc/self/exe", "/opt/a/tempus", "/opt/b/tempus",
                                       "/opt/c/tempus"};
  EXPECT_EQ(system.tried, expected);  // never the current directory, also not for ::
}

TEST(OwnFileTest, NothingFound) {
  FakeSystem system;
  system.files = {"tempus"};
  EXPECT_EQ(Lookup(&system, "tempus"), "");  // no PATH at all
  system.env["PATH"] = "";
  EXPECT_EQ(Lookup(&system, "tempus"), "");
  system.env["PATH"] = "/usr/bin:/bin";
  EXPECT_EQ(Lookup(&system, "tempus"), "");
  EXPECT_EQ(Lookup(&system, ""), "");
}

TEST(OwnFileTest, TheProgramIsNamedByTheRealPathOfTheFileOpened) {
  FakeSystem system;
  system.files = {"/proc/self/exe", "./tempus", "/usr/bin/tempus"};
  system.env["PATH"] = "/usr/bin";
  system.real = {{"/proc/self/exe", "/opt/tempus/bin/tempus"},
                 {"./tempus", "/home/u/tempus"},
                 {"/usr/bin/tempus", "/usr/lib/tempus/tempus"}};
  struct Case {
    const char* argv0;
    bool loader;  // started as "ld.so ARGV0": the kernel's file holds no image
    const char* path;
  } cases[] = {
      {"tempus", false, "/opt/tempus/bin/tempus"},
      {"zzz", false, "/opt/tempus/bin/tempus"},  // exec -a zzz
      {"./tempus", true, "/home/u/tempus"},
      {"tempus", true, "/usr/lib/tempus/tempus"},
  };
  for (const Case& c : cases) {
    system.without_image.clear();
    if (c.loader) system.without_image.insert("/proc/self/exe");
    std::string path;
    Lookup(&system, c.argv0, &path);
    EXPECT_EQ(path, c.path) << c.argv0 << (c.loader ? " through the loader" : "");
  }
  system.real.clear();  // a file since removed: the name as started
  std::string path;
  Lookup(&system, "tempus", &path);
  EXPECT_EQ(path, "tempus");
}

TEST(OwnFileTest, RealSystemOpensOnlyRegularFiles) {
  RealSystem system;
  std::FILE* self = system.OpenRegularFile("/proc/self/exe");
  ASSERT_NE(self, nullptr);
  std::fclose(self);
  EXPECT_EQ(system.OpenRegularFile("/"), nullptr);
  EXPECT_EQ(system.OpenRegularFile("/nonexistent/file"), nullptr);
  std::FILE* test = system.OpenRegularFile("/proc/self/exe");
  PackedFile packed;
  system.ReadPacked(test, &packed);
  EXPECT_FALSE(packed.descriptor.marked);  // this test program is not packed
  std::fclose(test);
  EXPECT_EQ(system.RealPath("/proc/self/exe").front(), '/');
  EXPECT_EQ(system.RealPath("/nonexistent/file"), "");
}

}  // namespace launcher
