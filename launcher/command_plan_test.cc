#include "command_plan.h"

#include <gtest/gtest.h>

namespace launcher {

struct PlanCase {
  const char* command;
  const char* shell_text;
  QueueOutput output;
  bool input_from_queue;
};

// GoogleTest calls this to show the parameter when a case fails, so the message names the command
// instead of dumping the struct's bytes.
void PrintTo(const PlanCase& c, std::ostream* os) { *os << '"' << c.command << '"'; }

class PlanTest : public testing::TestWithParam<PlanCase> {};

// The three fields are compared separately because they can differ in what they show: "ls |
// rxqueue /x" has its text cut although the output stays kNone.
TEST_P(PlanTest, ReadsTheTextAsTheInterpreterDoes) {
  CommandPlan plan = PlanCommand(GetParam().command);
  // One side is a std::string, so the contents are compared and not the pointers.
  EXPECT_EQ(plan.shell_text, GetParam().shell_text);
  EXPECT_EQ(plan.output, GetParam().output);
  EXPECT_EQ(plan.input_from_queue, GetParam().input_from_queue);
}

// Short names that keep each row of the table on one line.
constexpr QueueOutput kNone = QueueOutput::kNone;
constexpr QueueOutput kFifo = QueueOutput::kFifo;
constexpr QueueOutput kLifo = QueueOutput::kLifo;

// Each case as the interpreter's SYSTEM environment was seen to treat it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanTest,
    testing::Values(
        PlanCase{"ls -l", "ls -l", kNone, false},
        PlanCase{"ls | rxqueue", "ls ", kFifo, false},
        PlanCase{"ls|rxqueue", "ls", kFifo, false},
        PlanCase{"ls | RxQueue /Lifo", "ls ", kLifo, false},
        PlanCase{"ls | rxqueue\t/lifo", "ls ", kLifo, false},
        PlanCase{"ls | rxqueue /lifox", "ls ", kLifo, false},
        PlanCase{"ls | rxqueue /fifo", "ls ", kFifo, false},
        PlanCase{"ls | rxqueue /bogus", "ls ", kFifo, false},
        PlanCase{"ls | rxqueue /CLEAR", "ls ", kFifo, false},
        PlanCase{"ls | rxqueue ", "ls ", kFifo, false},
        PlanCase{"ls | rxqueue name", "ls ", kFifo, false},
        PlanCase{"ls | rxqueue name /lifo", "ls ", kLifo, false},
        PlanCase{"ls | rxqueue name/lifo", "ls ", kFifo, false},
        PlanCase{"ls | rxqueue a b /lifo", "ls ", kFifo, false},
        // Cut off, yet shown: a switch too short, or a name and a blank.
        PlanCase{"ls | rxqueue /x", "ls ", kNone, false},
        PlanCase{"ls | rxqueue name ", "ls ", kNone, false},
        // Not the queue filter: the shell runs them as they are.
        PlanCase{"ls | rxqueuex", "ls | rxqueuex", kNone, false},
        PlanCase{"ls|rxqueue/lifo", "ls|rxqueue/lifo", kNone, false},
        PlanCase{"ls | rxqueue | cat", "ls | rxqueue | cat", kNone, false},
        PlanCase{"ls | /usr/bin/rxqueue", "ls | /usr/bin/rxqueue", kNone, false},
        PlanCase{"|rxqueue", "", kFifo, false},
        PlanCase{"|rxque", "|rxque", kNone, false},
        PlanCase{"echo a >FIFO", "echo a ", kFifo, false},
        PlanCase{"echo a>lifo", "echo a", kLifo, false},
        PlanCase{"echo a >Fifo", "echo a >Fifo", kNone, false},
        PlanCase{">fifo", ">fifo", kNone, false},
        PlanCase{"LIFO> sort", " sort", kNone, true},
        PlanCase{"lifo>sort | rxqueue /lifo", "sort ", kLifo, true},
        PlanCase{"Lifo> sort", "Lifo> sort", kNone, false},
        PlanCase{" LIFO> sort", " LIFO> sort", kNone, false},
        PlanCase{"LIFO>FIFO", "", kFifo, true}));

TEST(SplitLinesTest, EndsAtEitherLineEndOrAPairOfThem) {
  using Lines = std::vector<std::string>;
  // Finish hands on a line only if some text is held, so empty output gives no line at all, while
  // a lone "\n" gives one empty line.
  EXPECT_EQ(SplitLines(""), Lines{});
  EXPECT_EQ(SplitLines("\n"), Lines{""});
  EXPECT_EQ(SplitLines("a\nb"), (Lines{"a", "b"}));
  EXPECT_EQ(SplitLines("a\n\nb\n"), (Lines{"a", "", "b"}));
  // After b, "\n\r" is one line end and the next "\n" closes an empty line. After c, the first
  // "\r" is one end and "\r\n" is another, which again leaves an empty line.
  EXPECT_EQ(SplitLines("a\rb\n\r\nc\r\r\n"), (Lines{"a", "b", "", "c", ""}));
  EXPECT_EQ(SplitLines("x\n\ry\n"), (Lines{"x", "y"}));
  // The length is given because a string built from the bare literal would stop at the NUL; the
  // NUL itself is ordinary line text.
  EXPECT_EQ(SplitLines(std::string("z1\0z2\n", 6)), Lines{std::string("z1\0z2", 5)});
}

TEST(LineSplitterTest, PiecesOfAnySizeGiveTheSameLines) {
  const std::string outputs[] = {"a\rb\n\r\nc\r\r\n", "x\n\ry\n\n", "last\r", "one\r\ntwo",
                                 std::string("z1\0z2\n", 6)};
  // Cut 0 makes the first piece empty, and a cut at the full size leaves no single bytes to
  // follow. In between, each pair such as "\r\n" is met both inside one piece and split over two,
  // which tries both ways of skipping its second half.
  for (const std::string& output : outputs)
    for (size_t cut = 0; cut <= output.size(); ++cut) {
      std::vector<std::string> lines;
      LineSplitter splitter([&](const char* text, size_t size) { lines.emplace_back(text, size); });
      splitter.Take(output.data(), cut);  // two pieces, then the rest a byte at a time
      for (size_t i = cut; i < output.size(); ++i) splitter.Take(output.data() + i, 1);
      splitter.Finish();
      EXPECT_EQ(lines, SplitLines(output)) << '"' << output << "\" cut at " << cut;
    }
}

}  // namespace launcher
