// The line forms of SysFileTree for what the fixture of the differential
// test cannot hold: sizes of more than ten digits, set-id and sticky bits,
// devices and sockets.
#include "file_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace rexxutil {
namespace {

TEST(ModeString, OneLetterForEachKindAndPermission) {
  EXPECT_EQ(ModeString(S_IFREG | 0644), "-rw-r--r--");
  EXPECT_EQ(ModeString(S_IFDIR | 0755), "drwxr-xr-x");
  EXPECT_EQ(ModeString(S_IFLNK | 0777), "lrwxrwxrwx");
  EXPECT_EQ(ModeString(S_IFIFO | 0600), "prw-------");
  EXPECT_EQ(ModeString(S_IFSOCK | 0666), "srw-rw-rw-");
  EXPECT_EQ(ModeString(S_IFCHR | 0620), "crw--w----");
  EXPECT_EQ(ModeString(S_IFBLK | 0660), "brw-rw----");
  // The set-id and sticky bits do not show, as with regutil.
  EXPECT_EQ(ModeString(S_IFREG | S_ISUID | S_ISGID | S_ISVTX | 0755), "-rwxr-xr-x");
}

TEST(TreeLine, EachFormAndAWideSize) {
  setenv("TZ", "UTC", 1);
  tzset();
  struct stat status = {};
  status.st_mode = S_IFREG | 0640;
  status.st_mtime = 981173106;  // 2001-02-03 04:05:06
  status.st_size = 22;
  EXPECT_EQ(TreeLine(status, "/a/b", 0, false), "Sat Feb  3 04:05:06 2001         22 -rw-r----- /a/b");
  EXPECT_EQ(TreeLine(status, "/a/b", 'T', false), "2001/02/03/04/05         22 -rw-r----- /a/b");
  EXPECT_EQ(TreeLine(status, "/a/b", 'L', false), "2001-02-03 04:05:06         22 -rw-r----- /a/b");
  EXPECT_EQ(TreeLine(status, "/a/b", 'L', true), "/a/b");
  status.st_size = 123456789012LL;
  EXPECT_EQ(TreeLine(status, "/a b", 'L', false), "2001-02-03 04:05:06 123456789012 -rw-r----- /a b");
}

}  // namespace
}  // namespace rexxutil
