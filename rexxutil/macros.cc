// The macro space: REXX programs loaded under a function name, which the
// program then calls like any external function. The interpreter keeps no
// macro space of its own, so this one lives here, for the life of the
// process; each macro is registered as an external function that runs
// its source.
#define INCL_RXMACRO
#define INCL_RXFUNC
#define INCL_RXSHV
#include <rexxsaa.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "call.h"
#include "start.h"
#include "system_parts.h"
#include "text.h"

namespace rexxutil {

namespace {

struct Macro {
  std::string source;
  char order;  // 'B' searched before other functions, 'A' after
  // Whether the macro space registered the name: a function registered
  // under it before (the library's own, say) stays, and is what is called.
  bool registered = false;
};

std::map<std::string, Macro>& Space() {
  static std::map<std::string, Macro> space;
  return space;
}

const char kSignature[] = "REXXUTIL MACROSPACE 1";

// Each macro call runs the interpreter once more on the C stack; a macro
// that calls itself without end stops here, not in a crash.
constexpr int kDeepestMacroCall = 64;
int macro_depth = 0;

// Runs the macro called |name| with the caller's arguments.
APIRET APIENTRY RunMacro(PCSZ name, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  auto found = Space().find(Upper(name));
  if (found == Space().end()) return kIncorrectCall;
  std::string source = found->second.source;  // the macro may drop itself
  if (source.empty()) source = "\n";           // empty instore text means "look on disk"
  RXSTRING instore[2];
  MAKERXSTRING(instore[0], const_cast<char*>(source.data()), source.size());
  MAKERXSTRING(instore[1], nullptr, 0);
  RXSTRING answer;
  MAKERXSTRING(answer, nullptr, 0);
  short rc = 0;
  if (macro_depth >= kDeepestMacroCall) return kIncorrectCall;
  if (static_cast<LONG>(argc) > interp::kMostArguments) interp::RaiseTooManyArguments(Upper(name));
  ++macro_depth;
  // A nested start, as for a bundled module: the caller's name, streams
  // and environment stay as they were.
  APIRET status = interp::Start(static_cast<LONG>(argc), argv, name, instore, nullptr,
                                RXFUNCTION, &rc, &answer);
  --macro_depth;
  if (instore[1].strptr) RexxFreeMemory(instore[1].strptr);
  if (status != 0) {
    if (answer.strptr) RexxFreeMemory(answer.strptr);
    return kIncorrectCall;
  }
  if (!answer.strptr) {  // returned no value
    MAKERXSTRING(*result, nullptr, 0);
    return kValidCall;
  }
  APIRET set = SetResult(result, std::string(answer.strptr, answer.strlength));
  RexxFreeMemory(answer.strptr);
  return set;
}

// "B" (or omitted) or "A", in any case; false for anything else.
bool ParseOrder(ULONG argc, PRXSTRING argv, ULONG i, char* order) {
  std::string text = Upper(Arg(argc, argv, i));
  if (!HasArg(argc, argv, i) || text == "B") *order = 'B';
  else if (text == "A") *order = 'A';
  else return false;
  return true;
}

void Put(const std::string& name, Macro macro) {
  auto earlier = Space().find(name);
  macro.registered = earlier != Space().end()
                         ? earlier->second.registered
                         : RexxRegisterFunctionExe(name.c_str(), RunMacro) == RXFUNC_OK;
  Space()[name] = macro;
}

void Drop(std::string name) {  // a copy: the entry that holds it goes
  bool registered = Space()[name].registered;
  Space().erase(name);
  if (registered) RexxDeregisterFunction(name.c_str());
}

APIRET Answer(PRXSTRING result, int code) { return SetResult(result, std::to_string(code)); }

APIRET APIENTRY SysAddRexxMacro(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  Macro macro;
  if (argc < 2 || argc > 3 || !HasArg(argc, argv, 0) || Arg(argc, argv, 0).empty() ||
      !HasArg(argc, argv, 1) || !NameArg(argc, argv, 1) || !ParseOrder(argc, argv, 2, &macro.order))
    return kIncorrectCall;
  if (!ReadWholeFile(Arg(argc, argv, 1), &macro.source)) return Answer(result, RXMACRO_SOURCE_NOT_FOUND);
  Put(Upper(Arg(argc, argv, 0)), macro);
  return Answer(result, RXMACRO_OK);
}

APIRET APIENTRY SysDropRexxMacro(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc != 1 || !HasArg(argc, argv, 0)) return kIncorrectCall;
  std::string name = Upper(Arg(argc, argv, 0));
  if (!Space().count(name)) return Answer(result, RXMACRO_NOT_FOUND);
  Drop(name);
  return Answer(result, RXMACRO_OK);
}

APIRET APIENTRY SysQueryRexxMacro(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc != 1 || !HasArg(argc, argv, 0)) return kIncorrectCall;
  auto found = Space().find(Upper(Arg(argc, argv, 0)));
  return SetResult(result, found == Space().end() ? "" : std::string(1, found->second.order));
}

APIRET APIENTRY SysReorderRexxMacro(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  char order;
  if (argc != 2 || !HasArg(argc, argv, 0) || !HasArg(argc, argv, 1) ||
      !ParseOrder(argc, argv, 1, &order))
    return kIncorrectCall;
  auto found = Space().find(Upper(Arg(argc, argv, 0)));
  if (found == Space().end()) return Answer(result, RXMACRO_NOT_FOUND);
  found->second.order = order;
  return Answer(result, RXMACRO_OK);
}

APIRET APIENTRY SysClearRexxMacroSpace(PCSZ, ULONG argc, PRXSTRING, PCSZ, PRXSTRING result) {
  if (argc != 0) return kIncorrectCall;
  while (!Space().empty()) Drop(Space().begin()->first);
  return Answer(result, RXMACRO_OK);
}

// The file: the signature line, then for each macro a line
// "NAME ORDER LENGTH" and LENGTH bytes of source, each followed by a newline.
APIRET APIENTRY SysSaveRexxMacroSpace(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc != 1 || !HasArg(argc, argv, 0) || !NameArg(argc, argv, 0)) return kIncorrectCall;
  std::ofstream out(Arg(argc, argv, 0), std::ios::binary | std::ios::trunc);
  out << kSignature << '\n';
  for (const auto& [name, macro] : Space())
    out << name << ' ' << macro.order << ' ' << macro.source.size() << '\n'
        << macro.source << '\n';
  out.close();
  return Answer(result, out ? RXMACRO_OK : RXMACRO_FILE_ERROR);
}

APIRET APIENTRY SysLoadRexxMacroSpace(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc != 1 || !HasArg(argc, argv, 0) || !NameArg(argc, argv, 0)) return kIncorrectCall;
  std::string text;
  if (!ReadWholeFile(Arg(argc, argv, 0), &text)) return Answer(result, RXMACRO_FILE_ERROR);
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kSignature) return Answer(result, RXMACRO_SIGNATURE_ERROR);
  std::map<std::string, Macro> loaded;
  std::string name;
  while (in >> name) {
    Macro macro;
    size_t length;
    if (!(in >> macro.order >> length) || (macro.order != 'A' && macro.order != 'B') ||
        in.get() != '\n' || length > text.size())
      return Answer(result, RXMACRO_SIGNATURE_ERROR);
    macro.source.resize(length);
    if (!in.read(&macro.source[0], static_cast<std::streamsize>(length)) || in.get() != '\n')
      return Answer(result, RXMACRO_SIGNATURE_ERROR);
    loaded[name] = macro;
  }
  // All or nothing: a name already in the space refuses the whole file.
  for (const auto& entry : loaded)
    if (Space().count(entry.first)) return Answer(result, RXMACRO_ALREADY_EXISTS);
  for (const auto& [loaded_name, macro] : loaded) Put(loaded_name, macro);
  return Answer(result, RXMACRO_OK);
}

}  // namespace

Family MacroFunctions() {
  return {{"SysAddRexxMacro", SysAddRexxMacro},
          {"SysDropRexxMacro", SysDropRexxMacro},
          {"SysQueryRexxMacro", SysQueryRexxMacro},
          {"SysReorderRexxMacro", SysReorderRexxMacro},
          {"SysClearRexxMacroSpace", SysClearRexxMacroSpace},
          {"SysSaveRexxMacroSpace", SysSaveRexxMacroSpace},
          {"SysLoadRexxMacroSpace", SysLoadRexxMacroSpace}};
}

}  // namespace rexxutil
