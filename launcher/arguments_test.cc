#include "arguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace launcher {

struct JoinCase {
  std::vector<const char*> argv;  // without the program name
  int count;
  std::string text;
};

void PrintTo(const JoinCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class JoinArgumentsTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinArgumentsTest, JoinsWithSingleBlanks) {
  std::vector<const char*> argv = {"prog"};
  argv.insert(argv.end(), GetParam().argv.begin(), GetParam().argv.end());
  ArgumentString joined = JoinArguments(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(joined.count, GetParam().count);
  EXPECT_EQ(joined.text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinArgumentsTest,
    testing::Values(JoinCase{{}, 0, ""},                  // none
                    JoinCase{{""}, 1, ""},                // one empty argument
                    JoinCase{{"a", "", "b"}, 1, "a  b"},  // empty one keeps its separator
                    JoinCase{{"a", ""}, 1, "a "},         // trailing blank
                    JoinCase{{"x\t y", "z"}, 1, "x\t y z"}));

TEST(JoinArgumentsTest, NoProgramNameAtAll) {
  // With argc 0 the loop body does not run, so the null argv is not read.
  ArgumentString joined = JoinArguments(0, nullptr);
  EXPECT_EQ(joined.count, 0);
  EXPECT_EQ(joined.text, "");
}

}  // namespace launcher
