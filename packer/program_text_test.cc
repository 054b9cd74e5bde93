/*
 * Pins down how program text is prepared before tokenizing. HasNoClauses separates texts with
 * nothing to run from those with a clause, AddEmptyClause puts a nop into the former, and
 * ReplaceNuls and RestoreNuls carry NUL bytes through two differing copies and back out of
 * messages.
 */
#include "program_text.h"

#include <gtest/gtest.h>

namespace packer {

TEST(ProgramTextTest, KnowsAProgramWithoutClauses) {
  const char* none[] = {"", "   ", "\t\r\n\v\f", "/* c */", "/* a /* nested */ c */ ;", ";",
                        ",", "#!/usr/bin/regina", "#!/usr/bin/regina\n\n", "-- a line\n",
                        "\x1a", "/* */\n\x1a"};
  for (const char* s : none) EXPECT_TRUE(HasNoClauses(s)) << '[' << s << ']';
  // An unclosed comment counts as a clause, and \x1a is passed over only as the last byte and at
  // the start of a line.
  const char* some[] = {"nop", "/* c */ say 1", "/* unclosed", "/* a /* b */", "\x1a\n",
                        "#!x\nexit", "- 1", "/", "\x01", "/* */\x1a", "; \x1a"};
  for (const char* s : some) EXPECT_FALSE(HasNoClauses(s)) << '[' << s << ']';
}

TEST(ProgramTextTest, EmptyClauseGoesBeforeAnEndOfFileMark) {
  std::string s = "/* c */\n\x1a";
  AddEmptyClause(&s);
  EXPECT_EQ(s, "/* c */\n\nnop\n\x1a");
  s = "#!x";
  AddEmptyClause(&s);
  EXPECT_EQ(s, "#!x\nnop\n");
}

TEST(ProgramTextTest, NulBecomesTwoControlCharactersTheProgramLacks) {
  // The explicit length 12 keeps the embedded NULs. Bytes 01 and 02 are already taken, so 03 and
  // 04 stand in.
  std::string source("say 1\x01\0\x02 '\0'", 12), first, second;
  NulPlaceholders nul;
  ASSERT_TRUE(ReplaceNuls(source, &first, &second, &nul));
  EXPECT_TRUE(nul.used);
  EXPECT_EQ(first, std::string("say 1\x01\x03\x02 '\x03'"));
  EXPECT_EQ(second, std::string("say 1\x01\x04\x02 '\x04'"));
  std::string message = "Error 13.1: Invalid character in program \"('3'X)\" near \x03";
  EXPECT_EQ(RestoreNuls(message, nul),
            std::string("Error 13.1: Invalid character in program \"('0'X)\" near ") + '\0');

  ASSERT_TRUE(ReplaceNuls("no nul", &first, &second, &nul));
  EXPECT_FALSE(nul.used);
  EXPECT_EQ(first, "no nul");
  EXPECT_EQ(RestoreNuls("('3'X)", nul), "('3'X)");
}

TEST(ProgramTextTest, NoPlaceholderLeft) {
  // NUL and 1 to 31 are all present, which leaves no pair.
  std::string source(1, '\0');
  for (int c = 1; c < 32; ++c) source += static_cast<char>(c);
  std::string first, second;
  NulPlaceholders nul;
  EXPECT_FALSE(ReplaceNuls(source, &first, &second, &nul));
}

}  // namespace packer
