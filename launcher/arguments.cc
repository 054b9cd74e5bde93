#include "arguments.h"

namespace launcher {

ArgumentString JoinArguments(int argc, const char* const* argv) {
  ArgumentString result{argc > 1 ? 1 : 0, ""};
  for (int i = 1; i < argc; ++i) {
    if (i > 1) result.text += ' ';
    result.text += argv[i];
  }
  return result;
}

}  // namespace launcher
