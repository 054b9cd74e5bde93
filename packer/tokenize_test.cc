/*
 * Runs the tokenizer on small programs and checks the image, the returned code and what reaches
 * standard error. The cases cover images that repeat byte for byte, the clearing of stored
 * addresses, empty source and source with NUL bytes, and a syntax error.
 */
#include "tokenize.h"

#include <gtest/gtest.h>

#include "image_tree.h"

namespace packer {

TEST(TokenizeTest, GivesTheInterpretersImage) {
  std::string image;
  ASSERT_EQ(Tokenize("say 'hello'\nexit 3\n", "hello.rex", &image), 0);
  EXPECT_GT(image.size(), 64u);
  EXPECT_EQ(image_tree::ImageVersion(image).rfind("REXX-Regina", 0), 0u) << image_tree::ImageVersion(image);

  std::string again;
  ASSERT_EQ(Tokenize("say 'hello'\nexit 3\n", "hello.rex", &again), 0);
  EXPECT_EQ(image, again);  // no time stamps or addresses inside
}

TEST(TokenizeTest, ClearsTheAddressOfATemplateList) {
  const char* program = "parse arg first, second\nsay first second\n";
  std::string cleared, again, kept;
  ASSERT_EQ(Tokenize(program, "list.rex", &cleared), 0);
  ASSERT_EQ(Tokenize(program, "list.rex", &again), 0);
  EXPECT_EQ(cleared, again);
  ASSERT_EQ(Tokenize(program, "list.rex", &kept, nullptr, AddressWords{true, 0}), 0);
  ASSERT_EQ(kept.size(), cleared.size());
  int words = 0;
  // Walks both images in 8-byte words; a word that differs is an address that |kept| still holds,
  // and must be all zero in |cleared|.
  for (size_t at = 0; at + 8 <= kept.size(); at += 8)
    if (kept.compare(at, 8, cleared, at, 8) != 0) {
      ++words;
      EXPECT_EQ(cleared.substr(at, 8), std::string(8, '\0'));
    }
  EXPECT_EQ(words, 1);
}

TEST(TokenizeTest, ProgramWithoutClausesAndNulBytes) {
  std::string image;
  EXPECT_EQ(Tokenize("", "empty.rex", &image), 0);
  // The explicit length 13 keeps the NUL and the text after it, which a plain C string would cut
  // off. Inside a comment the byte is accepted; in a clause, as below, it gives error 13, and the
  // message must name '0'X rather than a placeholder.
  EXPECT_EQ(Tokenize(std::string("/* \0 */ say 1", 13), "nul.rex", &image), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Tokenize(std::string("say 1\0", 6), "nul.rex", &image), -13);
  std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("('0'X)"), std::string::npos) << message;
}

TEST(TokenizeTest, RefusesASyntaxError) {
  // The starting text shows that a failed call leaves |image| alone.
  std::string image = "untouched";
  testing::internal::CaptureStderr();
  int code = Tokenize("say 'a\n", "bad.rex", &image);
  std::string message = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, -6);
  EXPECT_EQ(image, "untouched");
  EXPECT_NE(message.find("Error 6"), std::string::npos) << message;
  EXPECT_NE(message.find("line 1"), std::string::npos) << message;
}

TEST(TokenizeTest, VersionOfAShortImageIsEmpty) { EXPECT_EQ(image_tree::ImageVersion("short"), ""); }

}  // namespace packer
