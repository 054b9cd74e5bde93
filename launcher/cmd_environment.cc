#include "cmd_environment.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#define INCL_RXSUBCOM
#include <rexxsaa.h>

#include "command_code.h"
#include "start.h"
#include "command_plan.h"
#include "terminal.h"

namespace launcher {

const char kEnvironmentName[] = "CMD";

namespace {

const char kBlanks[] = " \t\r\n";

// The command without a leading "@" and the blanks around it; a command
// without one is left exactly as given.
std::string WithoutAt(const std::string& command) {
  size_t first = command.find_first_not_of(kBlanks);
  if (first == std::string::npos || command[first] != '@') return command;
  size_t rest = command.find_first_not_of(kBlanks, first + 1);
  return rest == std::string::npos ? "" : command.substr(rest);
}

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

APIRET APIENTRY Handler(PRXSTRING command, PUSHORT flags, PRXSTRING rc_text) {
  std::string text(command->strptr ? command->strptr : "", command->strlength);
  int rc = kCannotRun;  // a NUL would cut the command short: it is not run
  if (text.find('\0') == std::string::npos) {
    ShellRunner runner;
    InterpreterQueue queue;
    rc = RunHostCommand(text, &runner, &queue);
  }
  *flags = rc == 0 ? RXSUBCOM_OK : rc < 0 ? RXSUBCOM_FAILURE : RXSUBCOM_ERROR;
  // A failed command is described as the interpreter reads its text: with
  // the queue redirection cut off (a leading "@" stays, as there).
  interp::SetCommandCode(rc, rc != 0 && Classify(text) == HostCommand::kShell
                         ? PlanCommand(text).shell_text : "");
  char digits[16];
  int length = std::snprintf(digits, sizeof digits, "%d", rc);
  if (!rc_text->strptr || rc_text->strlength < sizeof digits) {
    rc_text->strptr = static_cast<char*>(RexxAllocateMemory(sizeof digits));
    if (!rc_text->strptr) length = 0;
  }
  if (length > 0) std::memcpy(rc_text->strptr, digits, static_cast<size_t>(length));
  rc_text->strlength = static_cast<ULONG>(length);
  return 0;
}

}  // namespace

HostCommand Classify(const std::string& command) {
  std::string word = Trim(WithoutAt(command));
  if (strcasecmp(word.c_str(), "CLS") == 0) return HostCommand::kClearScreen;
  if (strcasecmp(word.c_str(), "PAUSE") == 0) return HostCommand::kPause;
  return HostCommand::kShell;
}

int RunHostCommand(const std::string& command, CommandRunner* runner, ProgramQueue* queue) {
  std::fflush(stdout);
  switch (Classify(command)) {
    case HostCommand::kClearScreen:
      ClearScreen();
      return 0;
    case HostCommand::kPause:
      PauseForKey();
      return 0;
    case HostCommand::kShell:
      break;
  }
  CommandPlan plan = PlanCommand(WithoutAt(command));
  std::string input, line;
  if (plan.input_from_queue) {
    while (queue->Pull(&line)) input += line + '\n';
  }
  // The output's lines go into the queue as they come.
  bool lifo = plan.output == QueueOutput::kLifo;
  LineSplitter lines([&](const char* text, size_t size) { queue->Add(text, size, lifo); });
  OutputSink output = [&](const char* data, size_t size) { lines.Take(data, size); };
  int rc = runner->Run(plan.shell_text, plan.input_from_queue ? &input : nullptr,
                       plan.output != QueueOutput::kNone ? &output : nullptr);
  lines.Finish();
  return rc;
}

void RegisterCmdEnvironment() { interp::ServeEnvironment(kEnvironmentName, Handler); }

}  // namespace launcher
