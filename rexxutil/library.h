// The RexxUtil library, built into the launcher so that a packed program
// loads it the usual way (RxFuncAdd ... 'RexxUtil' / 'regutil') with no
// shared library installed.
#ifndef TEMPUS_REXXUTIL_LIBRARY_H_
#define TEMPUS_REXXUTIL_LIBRARY_H_

#include "family.h"

namespace rexxutil {

// The one call the launcher makes, before the program starts: lets the
// interpreter's library look-up find this library. Registers nothing and
// initialises nothing; that happens only when the program loads it.
void Install();

// Every function of the library, SysLoadFuncs and SysDropFuncs included.
const Family& AllFunctions();

// The entry of the function named |name| (in any case), or nullptr.
RexxFunctionHandler* FindFunction(const char* name);

}  // namespace rexxutil

#endif  // TEMPUS_REXXUTIL_LIBRARY_H_
