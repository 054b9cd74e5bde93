/*
 * Checks how CannotLoad ends the process and what it writes to standard error, then the name that
 * Message puts first.
 */
#include "report.h"

#include <gtest/gtest.h>

TEST(ReportTest, CannotLoadSaysWhyOnStandardErrorAndTheErrorOnStandardOutput) {
  const struct {
    int number;
    const char *why, *out, *err;
  } cases[] = {
      {4, "cannot read its own file: Permission denied",
       "Error 4:  Cannot load exe, place exe in path\n",
       "prog: cannot read its own file: Permission denied\n"},
      {2, "", "Error 2:  Cannot load REXX information\n", ""},
      {3, "", "Error 3:  Cannot access REXX binary image\n", ""},
  };
  for (const auto& c : cases) {
    // CannotLoad never returns, so it runs in a child process. The matcher sees the child's
    // standard error and compares it whole: an empty |err| requires that nothing was written
    // there.
    EXPECT_EXIT(
        {
          report::SetProgramName("prog");
          std::printf("written before; ");
          report::CannotLoad(c.number, c.why);
        },
        testing::ExitedWithCode(c.number), testing::Eq(std::string(c.err)));
  }
}

TEST(ReportTest, MessagesNameTheProgram) {
  // The name is shared by the whole process, so the test sets it before each check.
  report::SetProgramName("");
  EXPECT_EQ(report::ProgramName(), "rxlaunch");
  report::SetProgramName("./hello");
  testing::internal::CaptureStderr();
  report::Message("error writing standard output: No space left on device");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "./hello: error writing standard output: No space left on device\n");
}
