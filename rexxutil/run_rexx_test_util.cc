/*
 * Runs a REXX program from memory and gathers its output. RunRexx registers the library's
 * functions and the Capture exit, then starts the interpreter, which calls Capture for each line
 * said or traced. The lines collect in |said|, one string shared by all runs and cleared before
 * each, so runs must not overlap.
 */
#include "run_rexx_test_util.h"

#define INCL_RXSYSEXIT
#define INCL_RXFUNC
#include <rexxsaa.h>

#include "library.h"

namespace rexxutil {

namespace {

std::string said;

LONG APIENTRY Capture(LONG function, LONG subfunction, PEXIT parameters) {
  if (function != RXSIO || (subfunction != RXSIOSAY && subfunction != RXSIOTRC))
    return RXEXIT_NOT_HANDLED;
  const RXSTRING& text = reinterpret_cast<RXSIOSAY_PARM*>(parameters)->rxsio_string;
  said.append(text.strptr ? text.strptr : "", text.strlength);
  said += '\n';
  return RXEXIT_HANDLED;
}

}  // namespace

std::string RunRexx(const std::string& source) {
  // The static's initializer registers everything once per process, at the first call.
  static bool registered = [] {
    for (const Function& function : AllFunctions())
      RexxRegisterFunctionExe(function.name, function.entry);
    RexxRegisterExitExe("CAPTURE", Capture, nullptr);
    return true;
  }();
  (void)registered;
  said.clear();
  RXSTRING instore[2];
  MAKERXSTRING(instore[0], const_cast<char*>(source.data()), source.size());
  MAKERXSTRING(instore[1], nullptr, 0);
  RXSYSEXIT exits[] = {{const_cast<char*>("CAPTURE"), RXSIO}, {nullptr, RXENDLST}};
  RXSTRING result;
  MAKERXSTRING(result, nullptr, 0);
  short rc = 0;
  RexxStart(0, nullptr, "test", instore, nullptr, RXCOMMAND, exits, &rc, &result);
  // The interpreter may leave a tokenized image of the program here, which the caller must free.
  if (instore[1].strptr) RexxFreeMemory(instore[1].strptr);
  if (result.strptr) RexxFreeMemory(result.strptr);
  return said;
}

}  // namespace rexxutil
