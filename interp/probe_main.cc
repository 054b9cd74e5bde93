// The configure step's probe: checks the interpreter it is linked with
// against internals.h and says what differs.
#include <cstdio>
#include <string>

#include "layout_check.h"

int main() {
  std::string differences = interp::LayoutDifferences();
  if (differences.empty()) return 0;
  std::fprintf(stderr, "%s", differences.c_str());
  return 1;
}
