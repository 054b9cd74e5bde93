// Which interpreter build is linked, for the few answers that follow the
// release (RexxUtil's own version, the arguments regutil takes there).
#ifndef TEMPUS_INTERP_BUILD_VERSION_H_
#define TEMPUS_INTERP_BUILD_VERSION_H_

#include <string>

namespace interp {

// The build as one number: 30600 for Regina 3.6, 30905 for 3.9.5.
int ReginaBuild();

// Its major and minor version, "3.6" or "3.9", as regutil's
// SysUtilVersion gives it.
std::string ReginaMajorMinor();

}  // namespace interp

#endif  // TEMPUS_INTERP_BUILD_VERSION_H_
