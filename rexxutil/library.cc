#include "library.h"

#include <strings.h>

#include "call.h"
#include "function_library.h"

namespace rexxutil {
namespace {

// SysLoadFuncs(): registers every function of the library; one already
// registered under its name stays as it is. Answers 0.
APIRET SysLoadFuncs(PCSZ, ULONG argc, PRXSTRING, PCSZ, PRXSTRING result) {
  if (argc != 0) return kIncorrectCall;
  for (const Function& function : AllFunctions())
    RexxRegisterFunctionExe(function.name, function.entry);
  return SetResult(result, "0");
}

// SysDropFuncs(): drops every function of the library by its own name,
// SysLoadFuncs included; names given to its entries by RxFuncAdd stay.
APIRET SysDropFuncs(PCSZ, ULONG argc, PRXSTRING, PCSZ, PRXSTRING result) {
  if (argc != 0) return kIncorrectCall;
  for (const Function& function : AllFunctions()) RexxDeregisterFunction(function.name);
  return SetResult(result, "0");
}

}  // namespace

const Family& AllFunctions() {
  static const Family all = [] {
    Family joined = {{"SysLoadFuncs", SysLoadFuncs}, {"SysDropFuncs", SysDropFuncs}};
    for (const Family& family : {FileFunctions(), StemFunctions(), TerminalFunctions(),
                                 SystemFunctions(), SemaphoreFunctions(), IniFunctions()})
      joined.insert(joined.end(), family.begin(), family.end());
    return joined;
  }();
  return all;
}

void Install() {
  static const char* const kNames[] = {"rexxutil", "regutil", nullptr};
  interp::ServeLibrary(kNames, FindFunction);
}

RexxFunctionHandler* FindFunction(const char* name) {
  for (const Function& function : AllFunctions())
    if (strcasecmp(function.name, name) == 0) return function.entry;
  return nullptr;
}

}  // namespace rexxutil
