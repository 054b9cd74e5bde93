#include "beside_path.h"

#include <gtest/gtest.h>

namespace launcher {

namespace {

TEST(BesidePathTest, NormalizesByTextAlone) {
  struct Case {
    const char* path;
    const char* cwd;
    const char* normalized;
  } cases[] = {
      {"items.csv", "/opt/app", "/opt/app/items.csv"},
      {"./data//items.csv", "/opt/app", "/opt/app/data/items.csv"},
      {"../shared/items.csv", "/opt/app", "/opt/shared/items.csv"},
      {"/opt/app/./x/../items.csv", "/elsewhere", "/opt/app/items.csv"},
      {"/../../items.csv", "/", "/items.csv"},
      {"/opt/app/", "/", "/opt/app"},
      {".", "/", "/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(data_files::Normalized(c.path, c.cwd), c.normalized) << c.path;
}

TEST(BesidePathTest, NamesAFileBesideThePackedFile) {
  EXPECT_EQ(data_files::BesidePath("/opt/app/inventory", "items.csv"), "/opt/app/items.csv");
  EXPECT_EQ(data_files::BesidePath("/opt/app/inventory", "conf/app.ini"), "/opt/app/conf/app.ini");
  EXPECT_EQ(data_files::BesidePath("/inventory", "items.csv"), "/items.csv");
}

}  // namespace

}  // namespace launcher
