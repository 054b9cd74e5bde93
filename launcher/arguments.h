// The command line as the interpreter sees it: one argument string.
#ifndef TEMPUS_LAUNCHER_ARGUMENTS_H_
#define TEMPUS_LAUNCHER_ARGUMENTS_H_

#include <string>

namespace launcher {

struct ArgumentString {
  int count;         // 1 when the command line holds any argument, else 0
  std::string text;  // the arguments, joined by single blanks
};

ArgumentString JoinArguments(int argc, const char* const* argv);

}  // namespace launcher

#endif  // TEMPUS_LAUNCHER_ARGUMENTS_H_
