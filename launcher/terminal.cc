#include "terminal.h"

#include <unistd.h>

#include <cstdio>

#include "raw_mode.h"

namespace launcher {

const char kPausePrompt[] = "Press any key to continue . . . ";

void ClearScreen() {
  std::fflush(stdout);
  if (isatty(STDOUT_FILENO)) console::WriteAll(STDOUT_FILENO, "\033[H\033[2J\033[3J");
}

void PauseForKey() {
  std::fflush(stdout);
  // Only a person reading the screen waits: output that goes into a file
  // or pipe runs straight through.
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return;
  console::RawMode raw(/*echo=*/false);
  if (!raw.active()) return;
  console::WriteAll(STDOUT_FILENO, kPausePrompt);
  console::ReadByte();
  console::DiscardTypeAhead();  // the rest of a key that sends several bytes
  console::WriteAll(STDOUT_FILENO, "\n");
}

}  // namespace launcher
