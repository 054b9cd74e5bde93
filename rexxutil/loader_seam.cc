// Where the interpreter's function-library look-up reaches this library.
//
// The statically linked interpreter has no library loader: its RXFUNCADD
// checks its arguments and answers 60 for every library, and its RXFUNCQUERY
// answers 1 for every name. The link routes those two built-in functions
// here (-Wl,--wrap=__regina_rex_rxfuncadd,--wrap=__regina_rex_rxfuncquery):
// RxFuncAdd of a function in the library named RexxUtil or regutil (any
// case) registers that function's entry, and RxFuncQuery asks the
// interpreter's own table of registered functions. Every other library name
// answers as the interpreter answers it. RxFuncDrop needs no help: the
// interpreter's own drops any registered function.
#include <strings.h>

#include <string>

#include "library.h"

namespace {

// The interpreter's string and argument list, as its built-in functions
// receive them.
struct Streng {
  int len;
  int max;
  char value[4];
};
struct ParamBox {
  ParamBox* next;
  char dealloc;
  Streng* value;
};
struct Tsd;

bool installed = false;

std::string Text(const ParamBox* parameter) {
  if (!parameter || !parameter->value) return "";
  return std::string(parameter->value->value, parameter->value->len);
}

bool IsThisLibrary(const std::string& module) {
  return strcasecmp(module.c_str(), "rexxutil") == 0 ||
         strcasecmp(module.c_str(), "regutil") == 0;
}

bool IsRegistered(const std::string& name) {
  return RexxQueryFunction(name.c_str()) == RXFUNC_OK;
}

}  // namespace

extern "C" {
Streng* __real___regina_rex_rxfuncadd(Tsd* tsd, const ParamBox* parameters);
Streng* __real___regina_rex_rxfuncquery(Tsd* tsd, const ParamBox* parameters);
Streng* __regina_int_to_streng(Tsd* tsd, int value);
void __regina_give_a_strengTSD(Tsd* tsd, Streng* string);

// RxFuncAdd(name, module [, entry]): 0 registered, 10 the name is
// registered already, 50 the library has no such entry.
Streng* __wrap___regina_rex_rxfuncadd(Tsd* tsd, const ParamBox* parameters) {
  // The interpreter's own answer first: its argument checks raise the
  // errors they always raised.
  Streng* answer = __real___regina_rex_rxfuncadd(tsd, parameters);
  if (!installed || !IsThisLibrary(Text(parameters->next))) return answer;
  std::string name = Text(parameters);
  const ParamBox* third = parameters->next->next;
  std::string entry = third && third->value ? Text(third) : name;
  int code = IsRegistered(name) ? RXFUNC_DEFINED : RXFUNC_ENTNOTFND;
  if (code != RXFUNC_DEFINED) {
    if (RexxFunctionHandler* handler = rexxutil::FindFunction(entry.c_str()))
      code = RexxRegisterFunctionExe(name.c_str(), handler);
  }
  __regina_give_a_strengTSD(tsd, answer);
  return __regina_int_to_streng(tsd, code);
}

// RxFuncQuery(name): 0 when a function of that name is registered, else 1.
Streng* __wrap___regina_rex_rxfuncquery(Tsd* tsd, const ParamBox* parameters) {
  Streng* answer = __real___regina_rex_rxfuncquery(tsd, parameters);
  if (!installed) return answer;
  __regina_give_a_strengTSD(tsd, answer);
  return __regina_int_to_streng(tsd, IsRegistered(Text(parameters)) ? 0 : 1);
}
}  // extern "C"

namespace rexxutil {

void Install() { installed = true; }

}  // namespace rexxutil
