/*
 * Checks both parsers against accepted and refused spellings, and the whole-number one against its
 * bounds as well.
 */
#include "numbers.h"

#include <gtest/gtest.h>

namespace rexxutil {
namespace {

TEST(NumbersTest, TakesWhatRexxWritesAndNothingElse) {
  struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"3", true, 3},       {" 2.50 ", true, 2.5}, {"-1E3", true, -1000}, {".5", true, 0.5},
      {"5.", true, 5},      {"+7", true, 7},       {"1e-2", true, 0.01},  {"", false, 0},
      {" ", false, 0},      {".", false, 0},       {"1..2", false, 0},    {"0x10", false, 0},
      {"inf", false, 0},    {"nan", false, 0},     {"1e", false, 0},      {"1 2", false, 0},
      {"1e999", false, 0},  {"\t1", false, 0},     {"--1", false, 0},     {"1e+", false, 0},
  };
  // Each failure prints the text of its row, since the rows share these checks. The parsed value
  // is compared only for accepted rows.
  for (const auto& c : cases) {
    double value = -99;
    EXPECT_EQ(ParseNumber(c.text, &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
}

TEST(NumbersTest, WholeNumbersInRange) {
  long value = 0;
  EXPECT_TRUE(ParseWhole("31", -31, 31, &value));
  EXPECT_EQ(value, 31);
  EXPECT_TRUE(ParseWhole("-3.0", -31, 31, &value));
  EXPECT_EQ(value, -3);
  EXPECT_FALSE(ParseWhole("32", -31, 31, &value));
  EXPECT_FALSE(ParseWhole("1.5", -31, 31, &value));
  // About 1e20 as a double, this fails the comparison with 31 before any conversion to long, which
  // could not hold it.
  EXPECT_FALSE(ParseWhole("99999999999999999999", -31, 31, &value));
}

}  // namespace
}  // namespace rexxutil
