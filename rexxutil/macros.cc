// The macro space: REXX programs loaded under a function name, which the
// program then calls like any external function. The interpreter keeps no
// macro space of its own, so this one lives here, for the life of the
// process; each macro is registered as an external function that runs
// its source.
#define INCL_RXMACRO
#define INCL_RXFUNC
#define INCL_RXSHV
#include <rexxsaa.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

#include "call.h"
#include "file_io.h"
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

// Runs the macro called |name| with the caller's arguments.
// Each macro call runs the interpreter once more; a macro that calls
// itself without end stops here: early enough that the error's traceback,
// which runs through every call in progress, stays within the buffer that
// the interpreter writes it into (from 16 nested calls it writes past that
// buffer, under regina as here, for external routines as for macros).
// Every nested start in progress counts, a bundled module's too, so that
// a macro recursing through a module stops as early.
constexpr int kDeepestMacroCall = 12;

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
  if (static_cast<LONG>(argc) > interp::kMostArguments) interp::RaiseTooManyArguments(Upper(name));
  if (interp::NestedStarts() >= kDeepestMacroCall) return kIncorrectCall;
  // A nested start, as for a bundled module: the caller's name, streams
  // and environment stay as they were, and a macro stopped by an error
  // sets RC and raises ERROR in its caller; the call then fails.
  APIRET status = interp::Start(static_cast<LONG>(argc), argv, name, instore, nullptr,
                                RXFUNCTION, &rc, &answer, Upper(name));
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

APIRET APIENTRY SysAddRexxMacro(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  Macro macro;
  if (argc < 2 || argc > 3 || !HasArg(argc, argv, 0) || Arg(argc, argv, 0).empty() ||
      !HasArg(argc, argv, 1) || !NameArg(argc, argv, 1) || !ParseOrder(argc, argv, 2, &macro.order))
    return kIncorrectCall;
  // A line break in a name would end its line in a saved macro space.
  if (Arg(argc, argv, 0).find('\n') != std::string::npos) return kIncorrectCall;
  if (!io::ReadFile(Arg(argc, argv, 1), &macro.source))  // a directory included
    return Answer(result, RXMACRO_SOURCE_NOT_FOUND);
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
// "NAME ORDER LENGTH" (the name may hold blanks) and LENGTH bytes of
// source, each followed by a newline.
APIRET APIENTRY SysSaveRexxMacroSpace(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc != 1 || !HasArg(argc, argv, 0) || !NameArg(argc, argv, 0)) return kIncorrectCall;
  std::string text = std::string(kSignature) + "\n";
  for (const auto& [name, macro] : Space())
    text += name + " " + macro.order + " " + std::to_string(macro.source.size()) + "\n" +
            macro.source + "\n";
  // The file is replaced whole (a kill or a full disk leaves the old one),
  // through a link the file it names, found as the kernel follows the link
  // (its guard for links in sticky directories holds); it keeps its mode, a
  // new one has that of a file the program makes. A file made here for a
  // link that names none goes again when it cannot be written.
  std::string path = Arg(argc, argv, 0), name = path;
  bool made = false;
  int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
  struct stat link;
  if (fd < 0 && errno == ENOENT && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    made = fd >= 0;
  }
  if (fd < 0 && errno != ENOENT) return Answer(result, RXMACRO_FILE_ERROR);
  struct stat status;
  mode_t mode;
  if (fd >= 0) {
    name = io::NameOfOpen(fd, path);
    bool usable = !name.empty() && fstat(fd, &status) == 0 && !S_ISDIR(status.st_mode);
    close(fd);
    if (!usable) return Answer(result, RXMACRO_FILE_ERROR);
    mode = status.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = io::ReplaceFile(name, name + ".rxmacro-XXXXXX", text, mode);
  if (!ok && made) unlink(name.c_str());
  return Answer(result, ok ? RXMACRO_OK : RXMACRO_FILE_ERROR);
}

// One macro of a saved macro space, from |*at| on; false when the text
// there is not one.
bool ReadMacro(const std::string& text, size_t* at, std::string* name, Macro* macro) {
  size_t end = text.find('\n', *at);
  if (end == std::string::npos) return false;
  std::string line = text.substr(*at, end - *at);
  size_t blank = line.rfind(' ');
  if (blank == std::string::npos || blank < 3 || line[blank - 2] != ' ') return false;
  const char* digits = line.c_str() + blank + 1;
  char* digits_end;
  unsigned long long length = std::strtoull(digits, &digits_end, 10);
  macro->order = line[blank - 1];
  *name = line.substr(0, blank - 2);
  if (name->empty() || (macro->order != 'A' && macro->order != 'B') || *digits < '0' ||
      *digits > '9' || *digits_end != '\0' || length >= text.size() - end ||
      text[end + 1 + length] != '\n')
    return false;
  macro->source = text.substr(end + 1, length);
  *at = end + 2 + length;
  return true;
}

APIRET APIENTRY SysLoadRexxMacroSpace(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc != 1 || !HasArg(argc, argv, 0) || !NameArg(argc, argv, 0)) return kIncorrectCall;
  std::string text;
  if (!io::ReadFile(Arg(argc, argv, 0), &text)) return Answer(result, RXMACRO_FILE_ERROR);
  std::string signature = std::string(kSignature) + "\n";
  if (text.compare(0, signature.size(), signature) != 0)
    return Answer(result, RXMACRO_SIGNATURE_ERROR);
  std::map<std::string, Macro> loaded;
  for (size_t at = signature.size(); at < text.size();) {
    std::string name;
    Macro macro;
    if (!ReadMacro(text, &at, &name, &macro)) return Answer(result, RXMACRO_SIGNATURE_ERROR);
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
