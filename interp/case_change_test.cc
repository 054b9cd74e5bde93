#include "case_change.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

void Upper(void* bytes, int length) {
  auto p = static_cast<char*>(bytes);
  for (int i = 0; i < length; ++i) p[i] = static_cast<char>(std::toupper(p[i]));
}

// The answers of the interpreter where it does not fault (regina 3.6 and
// 3.9.5 print these), and those past the end, where it writes past its
// result.
TEST(ChangeCaseTest, AnswersAsTheInterpreter) {
  struct Case {
    const char* text;
    long start, length;
    char pad;
    const char* expected;
  } cases[] = {
      {"foobar", 1, 6, ' ', "FOOBAR"},     {"foobar", 1, 2, ' ', "FOobar"},
      {"foobar", 4, 6, ' ', "fooBAR"},     {"foobar", 2, 10, '*', "fOOBAR****"},
      {"foobar", 7, 0, ' ', "foobar"},     {"", 2, 3, ' ', "   "},
      {"foobar", 8, 3, ' ', "foobar"},     {"foobar", 100, 3, ' ', "foobar"},
      {"foobar", 9, 10, '*', "foobar****"}, {"foobar", 3, 0, ' ', "foobar"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(interp::ChangeCase(c.text, c.start, c.length, c.pad, Upper), c.expected)
        << c.text << " " << c.start << " " << c.length;
  }
}

}  // namespace
