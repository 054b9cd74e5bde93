// The build step's check: checks the interpreter it is linked with against
// internals.h and says what differs. Its argument names the libregina.a.
#include <cstdio>
#include <string>

#include "layout_check.h"

int main(int argc, char** argv) {
  std::string differences = interp::LayoutDifferences();
  if (differences.empty()) return 0;
  std::fprintf(stderr, "%s is not the interpreter build that interp/internals.h was verified "
                       "against:\n%s", argc > 1 ? argv[1] : "The interpreter", differences.c_str());
  return 1;
}
