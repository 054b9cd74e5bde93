#include "library.h"

#include <strings.h>

namespace rexxutil {

void Install() {}

const Family& AllFunctions() {
  static const Family all = [] {
    Family joined;
    for (const Family& family : {FileFunctions(), StemFunctions(), TerminalFunctions(),
                                 SystemFunctions(), SemaphoreFunctions(), IniFunctions()})
      joined.insert(joined.end(), family.begin(), family.end());
    return joined;
  }();
  return all;
}

RexxFunctionHandler* FindFunction(const char* name) {
  for (const Function& function : AllFunctions())
    if (strcasecmp(function.name, name) == 0) return function.entry;
  return nullptr;
}

}  // namespace rexxutil
