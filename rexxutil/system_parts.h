// The parts of the processes-and-system family that live in files of
// their own; system.cc joins them into SystemFunctions().
#ifndef TEMPUS_REXXUTIL_SYSTEM_PARTS_H_
#define TEMPUS_REXXUTIL_SYSTEM_PARTS_H_

#include "family.h"

namespace rexxutil {

Family MacroFunctions();    // macros.cc: Sys*RexxMacro*, the macro space
Family UnicodeFunctions();  // unicode.cc: SysToUnicode, SysFromUnicode

}  // namespace rexxutil

#endif  // TEMPUS_REXXUTIL_SYSTEM_PARTS_H_
