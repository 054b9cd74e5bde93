#include "rexx_environment.h"

#include <cstring>

#include "start.h"

// The name the interpreter runs a REXX command by (its argv0). The link
// wraps execv, which the interpreter calls with that name only for these
// commands; a name no file has, so that without the wrapper the command
// goes on to regina or rexx on PATH as before.
extern "C" const char* __regina_argv0;
extern "C" int __real_execv(const char* path, char* const argv[]);

namespace interp {
namespace {

const char kOwnInterpreter[] = "\x01tempus-rexx";
RunRexxCommand run_command = nullptr;

}  // namespace

void ServeRexxEnvironments(RunRexxCommand run) {
  run_command = run;
  __regina_argv0 = kOwnInterpreter;
}

}  // namespace interp

extern "C" int __wrap_execv(const char* path, char* const argv[]) {
  if (interp::run_command && path && std::strcmp(path, interp::kOwnInterpreter) == 0) {
    int argc = 0;
    while (argv[argc]) ++argc;
    interp::ForgetCallers();
    interp::run_command(argc - 1, const_cast<char**>(argv + 1));
  }
  return __real_execv(path, argv);
}
