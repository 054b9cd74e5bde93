// The host-command environment "CMD", served by the launcher itself: the
// commands run as the interpreter's SYSTEM environment runs them, with
// CLS, PAUSE and a leading "@" of our own.
#ifndef TEMPUS_LAUNCHER_CMD_ENVIRONMENT_H_
#define TEMPUS_LAUNCHER_CMD_ENVIRONMENT_H_

#include <string>

#include "command_runner.h"
#include "program_queue.h"

namespace launcher {

extern const char kEnvironmentName[];

enum class HostCommand { kClearScreen, kPause, kShell };

// A leading "@" is dropped, and the command words are matched without
// regard to case or surrounding blanks.
HostCommand Classify(const std::string& command);

// Runs one host command; the result is what the program sees as rc:
// the exit status, minus the number of a signal that ended the command,
// or kCannotRun. The queue gives the input of "LIFO> ..." and takes the
// output of "... | rxqueue", "... >FIFO" and "... >LIFO".
int RunHostCommand(const std::string& command, CommandRunner* runner, ProgramQueue* queue);

// Registers the environment with the interpreter, for every start.
void RegisterCmdEnvironment();

}  // namespace launcher

#endif  // TEMPUS_LAUNCHER_CMD_ENVIRONMENT_H_
