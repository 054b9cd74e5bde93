/*
 * Answers from the build number fixed at compile time: 30905 gives "3" and 309 % 100 = "9".
 */
#include "build_version.h"

#include "interpreter_build.h"

namespace interp {

int ReginaBuild() { return TEMPUS_REGINA; }

std::string ReginaMajorMinor() {
  return std::to_string(TEMPUS_REGINA / 10000) + "." + std::to_string(TEMPUS_REGINA / 100 % 100);
}

}  // namespace interp
