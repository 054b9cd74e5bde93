#include "command_runner.h"

#include <unistd.h>

#include <gtest/gtest.h>

namespace launcher {

namespace {

// Runs |command| with its output collected into |output|.
int Collect(ShellRunner& shell, const std::string& command, const std::string* input,
            std::string* output) {
  OutputSink sink = [&](const char* data, size_t size) { output->append(data, size); };
  return shell.Run(command, input, &sink);
}

}  // namespace

TEST(ShellRunnerTest, StatusIsTheShellsOrMinusTheSignal) {
  ShellRunner shell;
  EXPECT_EQ(shell.Run("true", nullptr, nullptr), 0);
  EXPECT_EQ(shell.Run("exit 3", nullptr, nullptr), 3);
  // The shell itself did start, so its own status for an unknown command comes back and not
  // kCannotRun.
  EXPECT_EQ(shell.Run("no-such-command-here 2>/dev/null", nullptr, nullptr), 127);
  // $$ is the process id of the shell, so the signal ends the very process that Run waits for.
  EXPECT_EQ(shell.Run("kill -9 $$", nullptr, nullptr), -9);
  EXPECT_EQ(shell.Run("kill -15 $$", nullptr, nullptr), -15);
  EXPECT_EQ(shell.Run("echo $0", nullptr, nullptr), 0);
}

TEST(ShellRunnerTest, FeedsInputAndCollectsOutput) {
  ShellRunner shell;
  std::string output;
  EXPECT_EQ(Collect(shell, "echo one; echo two >/dev/null; exit 4", nullptr, &output), 4);
  EXPECT_EQ(output, "one\n");

  std::string input = "b\na\n";
  output.clear();
  EXPECT_EQ(Collect(shell, "sort", &input, &output), 0);
  EXPECT_EQ(output, "a\nb\n");

  std::string empty;
  output.clear();
  EXPECT_EQ(Collect(shell, "cat", &empty, &output), 0);  // end of input at once
  EXPECT_EQ(output, "");
}

TEST(ShellRunnerTest, LargeInputAndOutputFlowTogether) {
  ShellRunner shell;
  std::string input;
  // This makes over 2 MB, far more than a pipe holds. Writing all of it before reading anything
  // would leave both sides waiting for each other.
  for (int i = 0; i < 200000; ++i) input += "line " + std::to_string(i) + "\n";
  std::string output;
  EXPECT_EQ(Collect(shell, "cat", &input, &output), 0);
  EXPECT_EQ(output, input);
}

TEST(ShellRunnerTest, ACommandThatStopsReadingEndsNormally) {
  ShellRunner shell;
  // head leaves after three bytes of this 1 MiB, so later writes meet a closed pipe. That must
  // neither end the test process by SIGPIPE nor change the command's status.
  std::string input(1 << 20, 'x');
  std::string output;
  EXPECT_EQ(Collect(shell, "head -c 3", &input, &output), 0);
  EXPECT_EQ(output, "xxx");
  EXPECT_EQ(shell.Run("exit 2", &input, nullptr), 2);
}

TEST(ShellRunnerTest, ACommandTooLongForOneArgumentCannotBeStarted) {
  ShellRunner shell;
  // Linux takes an argument of up to 32 pages, its closing NUL included.
  std::string longest = ": " + std::string(32 * sysconf(_SC_PAGESIZE) - 3, 'x');
  // Two characters, 32 pages less 3, and the NUL make exactly 32 pages. The ":" command ignores
  // its arguments and succeeds.
  EXPECT_EQ(shell.Run(longest, nullptr, nullptr), 0);
  EXPECT_EQ(shell.Run(longest + "x", nullptr, nullptr), kCannotRun);
  std::string output, input = "x\n";
  // Here both pipes are already open when the start fails, and Run must still return without
  // waiting on them.
  EXPECT_EQ(Collect(shell, longest + "x", &input, &output), kCannotRun);
  EXPECT_EQ(output, "");
}

}  // namespace launcher
