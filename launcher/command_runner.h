// Runs host commands through the shell; behind an interface so that the
// CMD environment can be tested without starting processes.
#ifndef TEMPUS_LAUNCHER_COMMAND_RUNNER_H_
#define TEMPUS_LAUNCHER_COMMAND_RUNNER_H_

#include <functional>
#include <string>

namespace launcher {

// What Run answers when the command could not be started at all.
constexpr int kCannotRun = -1;

// Takes a command's output as it comes, a piece at a time.
using OutputSink = std::function<void(const char* data, size_t size)>;

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // Runs |command| with /bin/sh -c. With |input| the command reads that
  // text as its standard input, otherwise the program's own; with
  // |output| its standard output goes there as it comes instead of being
  // shown. Answers the exit status, minus the number of the signal that
  // ended the command, or kCannotRun (also for a command too long to be
  // one argument of a new program: 32 pages on Linux, 128 KiB on amd64).
  virtual int Run(const std::string& command, const std::string* input,
                  const OutputSink* output) = 0;
};

class ShellRunner : public CommandRunner {
 public:
  int Run(const std::string& command, const std::string* input,
          const OutputSink* output) override;
};

}  // namespace launcher

#endif  // TEMPUS_LAUNCHER_COMMAND_RUNNER_H_
