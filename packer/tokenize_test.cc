#include "tokenize.h"

#include <gtest/gtest.h>

TEST(TokenizeTest, GivesTheInterpretersImage) {
  std::string image;
  ASSERT_EQ(Tokenize("say 'hello'\nexit 3\n", "hello.rex", &image), 0);
  EXPECT_GT(image.size(), 64u);
  EXPECT_EQ(ImageVersion(image).rfind("REXX-Regina", 0), 0u) << ImageVersion(image);

  std::string again;
  ASSERT_EQ(Tokenize("say 'hello'\nexit 3\n", "hello.rex", &again), 0);
  EXPECT_EQ(image, again);  // no time stamps or addresses inside
}

TEST(TokenizeTest, RefusesASyntaxError) {
  std::string image = "untouched";
  testing::internal::CaptureStderr();
  int code = Tokenize("say 'a\n", "bad.rex", &image);
  std::string message = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, -6);
  EXPECT_EQ(image, "untouched");
  EXPECT_NE(message.find("Error 6"), std::string::npos) << message;
  EXPECT_NE(message.find("line 1"), std::string::npos) << message;
}

TEST(TokenizeTest, VersionOfAShortImageIsEmpty) { EXPECT_EQ(ImageVersion("short"), ""); }
