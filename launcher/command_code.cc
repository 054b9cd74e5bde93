#include "command_code.h"

namespace {

bool code_set = false;
int code = 0;

}  // namespace

void SetCommandCode(int value) {
  code = value;
  code_set = true;
}

// The interpreter's internal types stay opaque here: only the code is
// touched, which the interpreter passes by pointer.
struct tsd_t;
struct streng;

extern "C" streng* __real___regina_SubCom(tsd_t* tsd, const streng* command,
                                          const streng* environment, int* rc);

extern "C" streng* __wrap___regina_SubCom(tsd_t* tsd, const streng* command,
                                          const streng* environment, int* rc) {
  code_set = false;
  streng* text = __real___regina_SubCom(tsd, command, environment, rc);
  if (code_set) *rc = code;  // the handler ran; other environments keep theirs
  code_set = false;
  return text;
}
