/*
 * Runs IniText over INI text held in strings and checks lookups, name lists and the whole text
 * after edits. The texts are compared byte for byte, so they also fix what an edit must leave
 * alone. Names match in any case; a new one is stored in upper case unless the fourth argument of
 * Set is true.
 */
#include "ini_text.h"

#include <gtest/gtest.h>

namespace rexxutil {
namespace {

// Holds a comment, a trailing blank, an empty line, a CR LF ending and a value with its own equals
// sign.
const char kFile[] =
    "; settings\n"
    "[Colours]\n"
    "fore = white \n"
    "back=blue\n"
    "\n"
    "[Sizes]\r\n"
    "width=80=wide\n";

TEST(IniTextTest, ReadsNamesInAnyCaseAndTrimsBlanks) {
  IniText ini(kFile);
  std::string value;
  EXPECT_TRUE(ini.Get("colours", "FORE", &value));
  EXPECT_EQ(value, "white");
  EXPECT_TRUE(ini.Get("Sizes", "width", &value));
  // The first equals sign alone splits the line.
  EXPECT_EQ(value, "80=wide");
  EXPECT_FALSE(ini.Get("Colours", "width", &value));
  EXPECT_FALSE(ini.Get("Fonts", "fore", &value));
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Colours", "Sizes"}));
  std::vector<std::string> keys;
  EXPECT_TRUE(ini.Keys("COLOURS", &keys));
  EXPECT_EQ(keys, (std::vector<std::string>{"fore", "back"}));
  EXPECT_FALSE(ini.Keys("Fonts", &keys));
}

TEST(IniTextTest, ChangesKeepTheRestOfTheFile) {
  IniText ini(kFile);
  ini.Set("colours", "Back", "black");   // an existing key keeps its spelling
  ini.Set("Colours", "border", "none");  // a new key goes after the last one
  ini.Set("Fonts", "face", "mono");      // a new section goes at the end
  ini.DeleteKey("Sizes", "WIDTH");
  // The new key lands before the empty line that ends its section, and the CR after [Sizes] is
  // gone.
  EXPECT_EQ(ini.text(),
            "; settings\n"
            "[Colours]\n"
            "fore = white \n"
            "back=black\n"
            "BORDER=none\n"
            "\n"
            "[Sizes]\n"
            "[FONTS]\n"
            "FACE=mono\n");
  ini.DeleteSection("colours");
  // The empty line went with its section; the comment above the header stayed.
  EXPECT_EQ(ini.text(), "; settings\n[Sizes]\n[FONTS]\nFACE=mono\n");
  ini.DeleteSection("nosuch");
  ini.DeleteKey("nosuch", "x");
  EXPECT_EQ(ini.text(), "; settings\n[Sizes]\n[FONTS]\nFACE=mono\n");
}

TEST(IniTextTest, NewNamesCanKeepTheirCase) {
  IniText ini("[Colours]\nfore=white\n");
  ini.Set("COLOURS", "Back", "blue", true);  // matched in any case; the new key as given
  ini.Set("Sizes", "Width", "80", true);
  ini.Set("colours", "FORE", "red", true);   // an existing key keeps its spelling
  EXPECT_EQ(ini.text(), "[Colours]\nfore=red\nBack=blue\n[Sizes]\nWidth=80\n");
}

TEST(IniTextTest, AByteOrderMarkIsKeptOutOfTheFirstLine) {
  IniText ini("\xEF\xBB\xBF[Main]\nkey=1\n");
  std::string value;
  EXPECT_TRUE(ini.Get("main", "key", &value));
  EXPECT_EQ(value, "1");
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Main"}));
  ini.Set("Main", "key", "2");
  EXPECT_EQ(ini.text(), "\xEF\xBB\xBF[Main]\nkey=2\n");
}

TEST(IniTextTest, EmptyText) {
  IniText ini("");
  EXPECT_TRUE(ini.Sections().empty());
  EXPECT_EQ(ini.text(), "");
  ini.Set("a", "b", "");
  // Starts as "x" so that an empty result proves Get wrote it.
  std::string value = "x";
  EXPECT_TRUE(ini.Get("A", "B", &value));
  EXPECT_EQ(value, "");
}

}  // namespace
}  // namespace rexxutil
