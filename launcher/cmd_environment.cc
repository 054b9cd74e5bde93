#include "cmd_environment.h"

#include <sys/wait.h>
#include <unistd.h>

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#define INCL_RXSUBCOM
#include <rexxsaa.h>

#include "terminal.h"

const char kEnvironmentName[] = "CMD";

namespace {

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The command without surrounding blanks and its leading "@".
std::string CommandText(const std::string& command) {
  std::string text = Trim(command);
  if (!text.empty() && text[0] == '@') text = Trim(text.substr(1));
  return text;
}

// Runs |command| through /bin/sh -c; its exit status, 128 + the signal
// that ended it, or -1 when it could not be started.
int RunShell(const std::string& command) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

APIRET APIENTRY Handler(PRXSTRING command, PUSHORT flags, PRXSTRING rc_text) {
  std::string text(command->strptr ? command->strptr : "", command->strlength);
  int rc = text.find('\0') == std::string::npos ? RunHostCommand(text) : -1;
  *flags = rc == 0 ? RXSUBCOM_OK : rc < 0 ? RXSUBCOM_FAILURE : RXSUBCOM_ERROR;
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
  std::string word = CommandText(command);
  if (strcasecmp(word.c_str(), "CLS") == 0) return HostCommand::kClearScreen;
  if (strcasecmp(word.c_str(), "PAUSE") == 0) return HostCommand::kPause;
  return HostCommand::kShell;
}

int RunHostCommand(const std::string& command) {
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
  return RunShell(CommandText(command));
}

void RegisterCmdEnvironment() {
  RexxRegisterSubcomExe(kEnvironmentName, Handler, nullptr);
}
