// How a host command's text is split into what the shell runs and what
// the program's queue gives to it or takes from it, the way the
// interpreter's own SYSTEM environment reads the same text:
//   LIFO> command        the queue's lines become the command's input
//   command >FIFO        its output lines are queued (>LIFO: pushed)
//   command | rxqueue [NAME] [/FIFO | /LIFO]
//                        the same for the output, FIFO unless /LIFO
#ifndef TEMPUS_LAUNCHER_COMMAND_PLAN_H_
#define TEMPUS_LAUNCHER_COMMAND_PLAN_H_

#include <string>
#include <vector>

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

#endif  // TEMPUS_LAUNCHER_COMMAND_PLAN_H_
