#include "cmd_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace launcher {

struct ClassifyCase {
  const char* command;
  HostCommand expected;
};

void PrintTo(const ClassifyCase& c, std::ostream* os) { *os << '"' << c.command << '"'; }

class ClassifyTest : public testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyTest, MatchesWithoutCaseOrBlanks) {
  EXPECT_EQ(Classify(GetParam().command), GetParam().expected);
}

// Only one "@" is dropped, so "@@pause" becomes "@pause", which matches no word. The whole trimmed
// text is compared, which is why "cls x" goes to the shell.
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

// Records what it was asked to run and answers with a set status and output.
class FakeRunner : public CommandRunner {
 public:
  int Run(const std::string& command, const std::string* input,
          const OutputSink* output) override {
    commands.push_back(command);
    // A null input is noted as "<inherited>" to keep it apart from an empty text, which means end
    // of input at once.
    inputs.push_back(input ? *input : "<inherited>");
    captured = output != nullptr;
    // The parameter hides the member, hence this->output. Pieces of three bytes cut lines apart:
    // "a\nb\n" comes as "a\nb" and then "\n", so b must be held until the second piece.
    for (size_t at = 0; output && at < this->output.size(); at += 3)  // in small pieces
      (*output)(this->output.data() + at, std::min<size_t>(3, this->output.size() - at));
    return status;
  }
  int status = 0;
  std::string output;
  std::vector<std::string> commands, inputs;
  bool captured = false;
};

class FakeQueue : public ProgramQueue {
 public:
  void Add(const char* text, size_t size, bool lifo) override {
    std::string line(text, size);
    // A pushed line goes to the end that Pull takes from, so it is read before all older lines.
    lifo ? lines.push_front(line) : lines.push_back(line);
  }
  bool Pull(std::string* line) override {
    if (lines.empty()) return false;
    *line = lines.front();
    lines.pop_front();
    return true;
  }
  std::deque<std::string> lines;
};

TEST(RunHostCommandTest, ShellCommandsGoOutAsGivenButForTheAt) {
  FakeRunner runner;
  FakeQueue queue;
  runner.status = 7;
  EXPECT_EQ(RunHostCommand("  exit 3 ", &runner, &queue), 7);
  EXPECT_EQ(RunHostCommand(" @ echo x ", &runner, &queue), 7);
  EXPECT_EQ(RunHostCommand("cls x", &runner, &queue), 7);
  // Without an "@" the blanks around the command stay. With one, the blanks before the command go,
  // but the one after "echo x" is kept.
  EXPECT_EQ(runner.commands, (std::vector<std::string>{"  exit 3 ", "echo x ", "cls x"}));
  EXPECT_EQ(runner.inputs[0], "<inherited>");
  EXPECT_FALSE(runner.captured);
}

TEST(RunHostCommandTest, OutputLinesGoIntoTheQueue) {
  FakeRunner runner;
  FakeQueue queue;
  queue.lines = {"old"};
  runner.output = "a\nb\n";
  runner.status = 5;
  EXPECT_EQ(RunHostCommand("@ls | rxqueue", &runner, &queue), 5);
  EXPECT_EQ(runner.commands.back(), "ls ");
  EXPECT_TRUE(runner.captured);
  EXPECT_EQ(queue.lines, (std::deque<std::string>{"old", "a", "b"}));
  EXPECT_EQ(RunHostCommand("ls | rxqueue /LIFO", &runner, &queue), 5);
  // Lines are pushed one at a time as they come, so b, the last one, ends up in front of a.
  EXPECT_EQ(queue.lines, (std::deque<std::string>{"b", "a", "old", "a", "b"}));
}

TEST(RunHostCommandTest, LifoInputTakesTheWholeQueue) {
  FakeRunner runner;
  FakeQueue queue;
  queue.lines = {"x", "y"};
  runner.output = "X\nY\n";
  // The queue is emptied before the command starts, so its output lines X and Y cannot mix with
  // the input lines x and y.
  EXPECT_EQ(RunHostCommand("LIFO> tr a-z A-Z >FIFO", &runner, &queue), 0);
  EXPECT_EQ(runner.commands.back(), " tr a-z A-Z ");
  EXPECT_EQ(runner.inputs.back(), "x\ny\n");
  EXPECT_EQ(queue.lines, (std::deque<std::string>{"X", "Y"}));

  queue.lines.clear();
  EXPECT_EQ(RunHostCommand("LIFO> cat", &runner, &queue), 0);
  EXPECT_EQ(runner.inputs.back(), "");  // an empty queue, not the terminal
  EXPECT_FALSE(runner.captured);
}

}  // namespace launcher
