// The RexxUtil functions, one family a file. Each family lists its
// functions under the names a REXX program calls them by; library.cc joins
// the lists into the one table that loading and registering work from.
#ifndef TEMPUS_REXXUTIL_FAMILY_H_
#define TEMPUS_REXXUTIL_FAMILY_H_

#include <vector>

#define INCL_RXFUNC
#include <rexxsaa.h>

namespace rexxutil {

struct Function {
  const char* name;  // as regutil spells it: "SysFileTree"
  RexxFunctionHandler* entry;
};
using Family = std::vector<Function>;

Family FileFunctions();       // files.cc: SysFileTree, SysFileSearch, SysMkDir, ...
Family StemFunctions();       // stems.cc: SysStemSort, SysStemCopy, ...
Family TerminalFunctions();   // terminal.cc: SysCls, SysCurPos, SysGetKey, ...
Family SystemFunctions();     // system.cc: SysSleep, SysQueryProcess, versions, macros, ...
Family SemaphoreFunctions();  // semaphores.cc: Sys*EventSem, Sys*MutexSem
Family IniFunctions();        // ini.cc: SysIni

}  // namespace rexxutil

#endif  // TEMPUS_REXXUTIL_FAMILY_H_
