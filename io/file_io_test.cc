#include "file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace io {
namespace {

class FileIoTest : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/io_test.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { system(("rm -rf " + dir_).c_str()); }
  std::string Path(const char* name) { return dir_ + "/" + name; }
  std::string Read(const std::string& path) {
    std::string text;
    EXPECT_TRUE(ReadFile(path, &text)) << path;
    return text;
  }
  void Write(const std::string& path, const std::string& text) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteAll(fd, text.data(), text.size()));
    close(fd);
  }
  std::string dir_;
};

TEST_F(FileIoTest, ADirectoryIsNoFileToRead) {
  std::string text;
  EXPECT_FALSE(ReadFile(dir_, &text));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(ReadFile(Path("none"), &text));
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileIoTest, ReplacingThroughALinkKeepsTheLinkAndMakesItsTarget) {
  ASSERT_EQ(symlink("sub/target", Path("link").c_str()), 0);
  ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("../real", Path("sub/target").c_str()), 0);  // relative to its directory
  std::string name = FollowLinks(Path("link"));
  // The second link's "../real" is joined as text to "sub/", so the ".." stays; "real" does not
  // exist yet, which ends the walk there.
  EXPECT_EQ(name, Path("sub/../real"));
  ASSERT_TRUE(ReplaceFile(name, WorkingCopyName(name, "new"), "text\n", 0640));
  struct stat status;
  ASSERT_EQ(lstat(Path("link").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(Read(Path("link")), "text\n");
  ASSERT_EQ(stat(Path("real").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(FollowLinks(Path("plain")), Path("plain"));
}

TEST_F(FileIoTest, AWorkingCopyLeftBehindIsTakenOverNotFollowed) {
  Write(Path("victim"), "keep");
  ASSERT_EQ(symlink("victim", Path("f.new").c_str()), 0);  // as another user could plant
  // O_EXCL refuses the name while the link holds it, so the link itself is unlinked and a new file
  // created; following it would overwrite "victim".
  ASSERT_TRUE(ReplaceFile(Path("f"), Path("f.new"), "new", 0644));
  EXPECT_EQ(Read(Path("victim")), "keep");
  EXPECT_EQ(Read(Path("f")), "new");
  EXPECT_NE(access(Path("f.new").c_str(), F_OK), 0);
  // A failed rename (onto a directory) leaves no working copy either.
  ASSERT_EQ(mkdir(Path("d").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(Path("d/x").c_str(), 0755), 0);
  // The target is no regular file, so the exchange of names is skipped, and the plain rename of a
  // file over a directory fails.
  EXPECT_FALSE(ReplaceFile(Path("d"), Path("d.new"), "x", 0644));
  EXPECT_NE(access(Path("d.new").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace io
