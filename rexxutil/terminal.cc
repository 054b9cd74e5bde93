// The terminal functions. Escape sequences go out only when standard
// output is a terminal, and keys are read raw only when standard input is
// one: into a pipe or a file these write nothing and never wait on a reply.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "call.h"
#include "family.h"
#include "numbers.h"
#include "raw_mode.h"
#include "text.h"

namespace rexxutil {

namespace {

bool AtTerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

void Send(const std::string& sequence) {
  std::fflush(stdout);
  if (isatty(STDOUT_FILENO)) console::WriteAll(STDOUT_FILENO, sequence.data(), sequence.size());
}

// The cursor's position as the terminal reports it ("row col", from 1),
// or "0 0" when there is no terminal or it does not answer in time.
std::string CursorPosition() {
  if (!AtTerminal()) return "0 0";
  console::RawMode raw(/*echo=*/false);
  if (!raw.active()) return "0 0";
  Send("\033[6n");
  // The answer: ESC [ row ; col R
  std::string reply;
  for (int byte; reply.size() < 32 && (byte = console::ReadByte(500)) >= 0;) {
    reply += static_cast<char>(byte);
    if (byte == 'R') break;
  }
  unsigned row, col;
  char end;
  size_t start = reply.rfind("\033[");
  if (start == std::string::npos ||
      std::sscanf(reply.c_str() + start, "\033[%u;%u%c", &row, &col, &end) != 3 || end != 'R')
    return "0 0";
  return std::to_string(row) + " " + std::to_string(col);
}

APIRET APIENTRY SysCls(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING result) {
  Send("\033[H\033[2J");
  return SetResult(result, "0");
}

APIRET APIENTRY SysCurPos(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  long row = 0, col = 0;
  bool move = argc == 2;
  if (argc == 1 || argc > 2 ||
      (move && (!ParseWhole(Arg(argc, argv, 0), 0, 99999, &row) ||
                !ParseWhole(Arg(argc, argv, 1), 0, 99999, &col))))
    return kIncorrectCall;
  std::string before = CursorPosition();
  if (move) Send("\033[" + std::to_string(row) + ";" + std::to_string(col) + "H");
  return SetResult(result, before);
}

APIRET APIENTRY SysCurState(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc != 1 || !HasArg(argc, argv, 0)) return kIncorrectCall;
  Send(Upper(Arg(argc, argv, 0)) == "OFF" ? "\033[?25l" : "\033[?12l\033[?25h");
  return SetResult(result, "");
}

// The key comes through the C library's standard input, which the
// interpreter reads lines from as well, so that neither loses what the
// other has read ahead.
APIRET APIENTRY SysGetKey(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  bool echo = Upper(Arg(argc, argv, 0)) != "NOECHO";
  std::fflush(stdout);
  int key;
  {
    console::RawMode raw(echo);
    if (raw.active()) std::clearerr(stdin);  // a Ctrl-D typed earlier ends no later wait
    key = std::getc(stdin);
  }
  if (key == EOF) {  // the end of input, or a signal for the interpreter
    std::clearerr(stdin);
    return SetResult(result, "");
  }
  return SetResult(result, std::string(1, static_cast<char>(key)));
}

APIRET APIENTRY SysTextScreenSize(PCSZ, ULONG argc, PRXSTRING, PCSZ, PRXSTRING result) {
  if (argc != 0) return kIncorrectCall;
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 &&
      ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0)
    size = winsize{};
  return SetResult(result, std::to_string(size.ws_row) + " " + std::to_string(size.ws_col));
}

// A terminal's screen cannot be read back on Linux.
APIRET APIENTRY SysTextScreenRead(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING result) {
  return SetResult(result, "not implemented");
}

}  // namespace

Family TerminalFunctions() {
  return {{"SysCls", SysCls},
          {"SysCurPos", SysCurPos},
          {"SysCurState", SysCurState},
          {"SysGetKey", SysGetKey},
          {"SysTextScreenSize", SysTextScreenSize},
          {"SysTextScreenRead", SysTextScreenRead}};
}

}  // namespace rexxutil
