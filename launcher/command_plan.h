// How a host command's text is split into what the shell runs and what
// the program's queue gives to it or takes from it, the way the
// interpreter's own SYSTEM environment reads the same text:
//   LIFO> command        the queue's lines become the command's input
//   command >FIFO        its output lines are queued (>LIFO: pushed)
//   command | rxqueue [NAME] [/FIFO | /LIFO]
//                        the same for the output, FIFO unless /LIFO
#ifndef TEMPUS_LAUNCHER_COMMAND_PLAN_H_
#define TEMPUS_LAUNCHER_COMMAND_PLAN_H_

#include <functional>
#include <string>
#include <vector>

namespace launcher {

enum class QueueOutput { kNone, kFifo, kLifo };

struct CommandPlan {
  std::string shell_text;  // what /bin/sh -c runs
  bool input_from_queue = false;
  QueueOutput output = QueueOutput::kNone;
};

// The queue name that may follow "rxqueue" is read and ignored: the lines
// go to the program's current queue, as the interpreter does it.
CommandPlan PlanCommand(const std::string& command);

// Output split into queue lines. A line ends at "\n" or "\r"; the other
// one of the two right after it belongs to the same line end. A last
// line without an end counts; no output gives no lines.
std::vector<std::string> SplitLines(const std::string& output);

// The same split of output that comes in pieces of any size: each line
// goes on as soon as its end has come, so that only a line not yet ended
// is held (a line within one piece is handed on in place, not copied).
class LineSplitter {
 public:
  using Line = std::function<void(const char* text, size_t size)>;
  explicit LineSplitter(Line line) : line_(std::move(line)) {}
  void Take(const char* data, size_t size);
  void Finish();  // the output has ended: hands on a last line without an end

 private:
  Line line_;
  std::string partial_;  // the start of a line that has not ended
  char also_ends_ = 0;   // the line end that, coming next, belongs to the last
};

}  // namespace launcher

#endif  // TEMPUS_LAUNCHER_COMMAND_PLAN_H_
