// Checks the interpreter this program is linked with against internals.h:
// its version, and each offset and layout there, read through a run of a
// small program. Built into the configure step's probe (probe_main.cc) and
// into a unit test, each with its own wrappers of the interpreter's
// functions (the link wraps them as for the launcher).
#ifndef TEMPUS_INTERP_LAYOUT_CHECK_H_
#define TEMPUS_INTERP_LAYOUT_CHECK_H_

#include <string>

namespace interp {

// One line for each difference found; empty when the build is the one
// internals.h describes.
std::string LayoutDifferences();

}  // namespace interp

#endif  // TEMPUS_INTERP_LAYOUT_CHECK_H_
