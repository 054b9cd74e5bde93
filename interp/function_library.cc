#include "function_library.h"

#include <strings.h>

#include <string>

#include "internals.h"

namespace interp {
namespace {

const char* const* served = nullptr;
FindEntry find_entry = nullptr;

std::string Text(const ParamBox* parameter) {
  if (!parameter || !parameter->value) return "";
  return std::string(parameter->value->text, static_cast<size_t>(parameter->value->length));
}

bool IsServed(const std::string& library) {
  for (const char* const* name = served; name && *name; ++name)
    if (strcasecmp(library.c_str(), *name) == 0) return true;
  return false;
}

bool IsRegistered(const std::string& name) {
  return RexxQueryFunction(name.c_str()) == RXFUNC_OK;
}

}  // namespace

void ServeLibrary(const char* const* names, FindEntry find) {
  served = names;
  find_entry = find;
}

}  // namespace interp

extern "C" {

// RxFuncAdd(name, module [, entry]): 0 registered, 10 the name is
// registered already, 50 the library has no such entry.
interp::Streng* __wrap___regina_rex_rxfuncadd(interp::Tsd* tsd, const interp::ParamBox* args) {
  using namespace interp;
  // The interpreter's own answer first: its argument checks raise the
  // errors they always raised.
  Streng* answer = __real___regina_rex_rxfuncadd(tsd, args);
  if (!find_entry || !IsServed(Text(args->next))) return answer;
  std::string name = Text(args);
  const ParamBox* third = args->next->next;
  std::string entry = third && third->value ? Text(third) : name;
  int code = IsRegistered(name) ? RXFUNC_DEFINED : RXFUNC_ENTNOTFND;
  if (code != RXFUNC_DEFINED) {
    if (RexxFunctionHandler* handler = find_entry(entry.c_str()))
      code = RexxRegisterFunctionExe(name.c_str(), handler);
  }
  __regina_give_a_strengTSD(tsd, answer);
  return NewNumber(tsd, code);
}

// RxFuncQuery(name): 0 when a function of that name is registered, else 1.
interp::Streng* __wrap___regina_rex_rxfuncquery(interp::Tsd* tsd, const interp::ParamBox* args) {
  using namespace interp;
  Streng* answer = __real___regina_rex_rxfuncquery(tsd, args);
  if (!find_entry) return answer;
  __regina_give_a_strengTSD(tsd, answer);
  return NewNumber(tsd, IsRegistered(Text(args)) ? 0 : 1);
}

}  // extern "C"
