#include "modules.h"

#include <fcntl.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "cmd_environment.h"
#include "image_header.h"
#include "image_reader.h"
#include "parts.h"

namespace {

struct Module {
  std::string file_name;  // what PARSE SOURCE shows
  PartEntry image_entry, source_entry;
  bool has_source = false, loaded = false;
  std::string image, source;
  const std::vector<char>* program_image = nullptr;  // the program itself
};

std::FILE* packed_file = nullptr;
std::map<std::string, Module> modules;  // by call name
const char kExitName[] = "TEMPUS_MODULES";
RXSYSEXIT exits[2];

// Every RexxStart sets the name of the program that is running (which
// PARSE SOURCE and the error messages show) to its own program name, in
// the interpreter state it shares with its caller, and clears it on its
// way out. So after a nested start the caller's name would be gone; it
// is put back here. The single-threaded interpreter keeps its state in
// __regina_tsd; the offset is that of this interpreter build, checked
// against the name before it is used.
extern "C" char __regina_tsd[];
// The running program's state: found in Debian 12's builds of every
// release architecture, 64-bit (0x160) and 32-bit (0xc4).
constexpr size_t kSystemInfoAt = sizeof(void*) == 8 ? 0x160 : 0xc4;
struct Streng {                          // the interpreter's counted string
  int length, room;
  char text[1];
};

void** RunningName() {
  void* info;
  std::memcpy(&info, __regina_tsd + kSystemInfoAt, sizeof info);
  return static_cast<void**>(info);  // the name is its first field
}

bool Names(void* streng, const std::string& name) {
  auto s = static_cast<const Streng*>(streng);
  return s && s->length == static_cast<int>(name.size()) &&
         std::memcmp(s->text, name.data(), name.size()) == 0;
}

std::vector<std::string> running;  // the names of the starts in progress
int nesting = 0;

[[noreturn]] void ImageFailure() {
  std::fflush(stdout);
  std::printf("Error 3:  Cannot access REXX binary image\n");
  std::fflush(stdout);
  std::_Exit(3);
}

bool Load(Module* module) {
  if (module->loaded || module->program_image) return true;
  if (!ReadPart(packed_file, module->image_entry, &module->image) ||
      !MadeByThisBuild(std::vector<char>(module->image.begin(), module->image.end())))
    return false;
  if (module->has_source && !ReadPart(packed_file, module->source_entry, &module->source))
    return false;
  module->loaded = true;
  return true;
}

LONG APIENTRY FunctionExit(LONG function, LONG subfunction, PEXIT parameter) {
  if (function != RXFNC || subfunction != RXFNCCAL) return RXEXIT_NOT_HANDLED;
  auto call = reinterpret_cast<RXFNCCAL_PARM*>(parameter);
  std::string name(reinterpret_cast<const char*>(call->rxfnc_name), call->rxfnc_namel);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto it = modules.find(name);
  if (it == modules.end()) return RXEXIT_NOT_HANDLED;
  Module* module = &it->second;
  if (!Load(module)) ImageFailure();

  const char* image = module->program_image ? module->program_image->data() : module->image.data();
  size_t size = module->program_image ? module->program_image->size() : module->image.size();
  SHORT return_code = 0;
  RXSTRING result;
  MAKERXSTRING(result, nullptr, 0);
  APIRET status = StartImage(call->rxfnc_argc, call->rxfnc_argv, module->file_name,
                             module->source, image, size,
                             call->rxfnc_flags.rxffsub ? RXSUBROUTINE : RXFUNCTION,
                             &return_code, &result);
  // A module stopped by an error has said so; like a routine that returns
  // nothing, it gives its caller no value.
  if (status != 0 && result.strptr) {
    RexxFreeMemory(result.strptr);
    MAKERXSTRING(result, nullptr, 0);
  }
  call->rxfnc_retc = result;
  return RXEXIT_HANDLED;
}

}  // namespace

// The interpreter closes every stream at the end of each start (the only
// caller that asks for all of them to be closed, 1); a nested start must
// leave the caller's streams open and where they were, as a call of an
// external routine does. rxlaunch is linked with
// --wrap=__regina_CloseOpenFiles.
extern "C" void __real___regina_CloseOpenFiles(void* tsd, int how);
extern "C" void __wrap___regina_CloseOpenFiles(void* tsd, int how) {
  if (nesting == 0 || how != 1) __real___regina_CloseOpenFiles(tsd, how);
}

APIRET StartImage(LONG argc, PRXSTRING argv, const std::string& name, const std::string& source,
                  const char* image, size_t image_size, LONG call_type, PSHORT return_code,
                  PRXSTRING result) {
  RXSTRING instore[2];
  MAKERXSTRING(instore[0], source.empty() ? nullptr : const_cast<char*>(source.data()),
               source.size());
  MAKERXSTRING(instore[1], const_cast<char*>(image), image_size);

  void** caller_name = nullptr;
  void* saved = nullptr;
  if (!running.empty()) {
    caller_name = RunningName();
    saved = caller_name ? *caller_name : nullptr;
    if (!Names(saved, running.back())) caller_name = nullptr;  // not the state we know
  }
  // A start of the interpreter adds its own entry for the environment CMD
  // and removes the first entry of that name when it ends; but it adds one
  // only when the first entry is marked as served by a registered handler,
  // and the entry that the outer start added is not. So a nested start
  // would remove the caller's entry, and the caller's commands would then
  // run as the interpreter's own CMD runs them (no shell, no queue, RC -9).
  // Registering the handler again marks the first entry, so that the
  // nested start adds, and removes, an entry of its own.
  if (!running.empty()) RegisterCmdEnvironmentAgain();
  running.push_back(name);
  nesting += running.size() > 1;
  APIRET status = RexxStart(argc, argv, name.c_str(), instore, kEnvironmentName, call_type,
                            ModuleExits(), return_code, result);
  nesting -= running.size() > 1;
  running.pop_back();
  if (caller_name && RunningName() == caller_name) *caller_name = saved;
  return status;
}

bool LoadStoredParts(std::FILE* file, const PackedFile& packed, StoredParts* parts) {
  std::string program_name;
  for (const PartEntry& entry : packed.entries) {
    if (entry.kind == PartKind::kProgram) {
      program_name = entry.name;
      if (!ReadPart(file, entry, &parts->program_source)) return false;
      continue;
    }
    Module& module = modules[CallName(entry.name)];
    module.file_name = entry.name;
    if (entry.kind == PartKind::kModuleImage) module.image_entry = entry;
    if (entry.kind == PartKind::kModuleSource) {
      module.source_entry = entry;
      module.has_source = true;
    }
  }
  parts->has_modules = !modules.empty();
  if (!parts->has_modules) return true;

  Module& program = modules[CallName(program_name)];
  program.file_name = program_name;
  program.program_image = &packed.image;
  program.source = parts->program_source;
  packed_file = file;  // stays open; host commands do not inherit it
  fcntl(fileno(file), F_SETFD, FD_CLOEXEC);
  RexxRegisterExitExe(kExitName, FunctionExit, nullptr);
  exits[0].sysexit_name = const_cast<char*>(kExitName);
  exits[0].sysexit_code = RXFNC;
  exits[1].sysexit_code = RXENDLST;
  return true;
}

RXSYSEXIT* ModuleExits() { return packed_file ? exits : nullptr; }
