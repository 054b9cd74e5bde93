/*
 * Keeps the program's name in one string that starts each message. CannotLoad sends the reason
 * through Message, prints the error line and ends in Leave.
 */
#include "report.h"

#include <cstdio>
#include <cstdlib>

namespace report {

namespace {

// Built on first use, so a message has its default name even before SetProgramName runs.
std::string& Name() {
  static std::string name = "rxlaunch";
  return name;
}

}  // namespace

void SetProgramName(const std::string& name) { Name() = name.empty() ? "rxlaunch" : name; }

const std::string& ProgramName() { return Name(); }

void Message(const std::string& text) {
  std::fflush(stdout);  // what the program wrote comes first
  std::fprintf(stderr, "%s: %s\n", Name().c_str(), text.c_str());
  std::fflush(stderr);
}

void Leave(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  // _Exit does not write out stdio buffers, hence the flushes before it.
  std::_Exit(status);
}

void CannotLoad(int number, const std::string& why) {
  if (!why.empty()) Message(why);
  const char* text = number == 4   ? "Cannot load exe, place exe in path"
                     : number == 2 ? "Cannot load REXX information"
                                   : "Cannot access REXX binary image";
  std::fflush(stdout);
  std::printf("Error %d:  %s\n", number, text);
  Leave(number);
}

}  // namespace report
