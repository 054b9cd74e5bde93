// The host-command environment "CMD", served by the launcher itself.
#ifndef TEMPUS_LAUNCHER_CMD_ENVIRONMENT_H_
#define TEMPUS_LAUNCHER_CMD_ENVIRONMENT_H_

#include <string>

extern const char kEnvironmentName[];

enum class HostCommand { kClearScreen, kPause, kShell };

// A leading "@" is dropped, and the command words are matched without
// regard to case or surrounding blanks.
HostCommand Classify(const std::string& command);

// Runs one host command; the result is what the program sees as rc.
int RunHostCommand(const std::string& command);

// Registers the environment with the interpreter.
void RegisterCmdEnvironment();

#endif  // TEMPUS_LAUNCHER_CMD_ENVIRONMENT_H_
