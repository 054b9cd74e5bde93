#include "run_rexx_test_util.h"

#include <unistd.h>

#include <cstdio>

#define INCL_RXSYSEXIT
#define INCL_RXFUNC
#include <rexxsaa.h>

#include "library.h"

namespace rexxutil {

namespace {

std::string said;

// What the program writes to standard output instead of through the exit:
// a start from source text (a macro's) gives its caller its own set of
// exits under Regina 3.9.5, so every SAY after the first macro call goes
// to standard output. It comes after all that the exit caught.
class StandardOutput {
 public:
  StandardOutput() : file_(std::tmpfile()) {
    std::fflush(stdout);
    saved_ = dup(1);
    if (file_) dup2(fileno(file_), 1);
  }
  std::string Text() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    std::string text;
    if (!file_) return text;
    std::rewind(file_);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text.append(buffer, n);
    std::fclose(file_);
    return text;
  }

 private:
  std::FILE* file_;
  int saved_;
};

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
  StandardOutput written;
  RexxStart(0, nullptr, "test", instore, nullptr, RXCOMMAND, exits, &rc, &result);
  said += written.Text();
  if (instore[1].strptr) RexxFreeMemory(instore[1].strptr);
  if (result.strptr) RexxFreeMemory(result.strptr);
  return said;
}

}  // namespace rexxutil
