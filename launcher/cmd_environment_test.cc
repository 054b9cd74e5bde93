#include "cmd_environment.h"

#include <gtest/gtest.h>

struct ClassifyCase {
  const char* command;
  HostCommand expected;
};

void PrintTo(const ClassifyCase& c, std::ostream* os) { *os << '"' << c.command << '"'; }

class ClassifyTest : public testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyTest, MatchesWithoutCaseOrBlanks) {
  EXPECT_EQ(Classify(GetParam().command), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyTest,
    testing::Values(ClassifyCase{"@CLS", HostCommand::kClearScreen},
                    ClassifyCase{"cls", HostCommand::kClearScreen},
                    ClassifyCase{"  @ Cls  ", HostCommand::kClearScreen},
                    ClassifyCase{"@Pause", HostCommand::kPause},
                    ClassifyCase{"PAUSE\t", HostCommand::kPause},
                    ClassifyCase{"@@pause", HostCommand::kShell},
                    ClassifyCase{"cls x", HostCommand::kShell},
                    ClassifyCase{"clsx", HostCommand::kShell},
                    ClassifyCase{"", HostCommand::kShell},
                    ClassifyCase{"echo cls", HostCommand::kShell}));

TEST(RunHostCommandTest, OtherCommandsGoToTheShell) {
  EXPECT_EQ(RunHostCommand("true"), 0);
  EXPECT_EQ(RunHostCommand("@exit 7"), 7);
  EXPECT_EQ(RunHostCommand("  exit 3 "), 3);
  EXPECT_EQ(RunHostCommand("kill -9 $$"), 128 + 9);
  EXPECT_EQ(RunHostCommand("no-such-command-here 2>/dev/null"), 127);
}
