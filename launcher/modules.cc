#include "modules.h"

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

#include "image_header.h"
#include "image_reader.h"
#include "arguments.h"
#include "exit_status.h"
#include "parts.h"
#include "report.h"
#include "rexx_environment.h"
#include "start.h"

namespace launcher {

namespace {

struct Module {
  std::string file_name;  // as stored
  std::string shown_name;  // what PARSE SOURCE and error messages show
  PartEntry image_entry, source_entry;
  bool has_source = false, loaded = false;
  std::string image, source;
  const ImageBuffer* program_image = nullptr;  // the program itself
};

// The image a module runs: its own, or the program's when it is the
// program itself under a module's name.
std::string_view ImageOf(const Module& module) {
  if (module.program_image) return {module.program_image->data(), module.program_image->size()};
  return module.image;
}

std::FILE* packed_file = nullptr;
std::map<std::string, Module> modules;  // by call name

// The packed file and its program, for a program that runs itself
// (ADDRESS REGINA).
std::string own_file;
const ImageBuffer* own_image = nullptr;
const std::string* own_source = nullptr;

[[noreturn]] void ImageFailure() { report::CannotLoad(3); }

bool Load(Module* module) {
  if (module->loaded || module->program_image) return true;
  if (!ReadPart(packed_file, module->image_entry, &module->image) ||
      !MadeByThisBuild(module->image.data(), module->image.size()))
    return false;
  if (module->has_source && !ReadPart(packed_file, module->source_entry, &module->source))
    return false;
  module->loaded = true;
  return true;
}

// The module that a call of |name| runs, null when none does or when a
// registered function has the name: the interpreter looks at those first,
// as for any external routine. A module answers to its file name without
// directory and extension, in any case (twice, TWICE), and to its file name
// as stored ('twice.rex'), as a file on the search path does.
std::pair<const std::string, Module>* Named(const std::string& name) {
  if (RexxQueryFunction(name.c_str()) == RXFUNC_OK) return nullptr;
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto it = modules.find(upper);
  if (it != modules.end()) return &*it;
  for (auto& entry : modules)
    if (entry.second.file_name == name) return &entry;
  return nullptr;
}

bool IsModule(const std::string& name) { return Named(name) != nullptr; }

std::pair<const std::string, Module>* Called(const RXFNCCAL_PARM* call) {
  return Named(std::string(reinterpret_cast<const char*>(call->rxfnc_name), call->rxfnc_namel));
}

LONG APIENTRY FunctionExit(LONG function, LONG subfunction, PEXIT parameter) {
  if (function != RXFNC || subfunction != RXFNCCAL) return RXEXIT_NOT_HANDLED;
  auto call = reinterpret_cast<RXFNCCAL_PARM*>(parameter);
  auto called = Called(call);
  if (!called) return RXEXIT_NOT_HANDLED;
  if (call->rxfnc_argc > interp::kMostArguments) interp::RaiseTooManyArguments(called->first);
  Module* module = &called->second;
  if (!Load(module)) ImageFailure();

  std::string_view image = ImageOf(*module);
  SHORT return_code = 0;
  RXSTRING result;
  MAKERXSTRING(result, nullptr, 0);
  APIRET status = StartImage(call->rxfnc_argc, call->rxfnc_argv, module->shown_name,
                             module->source, image.data(), image.size(), nullptr,
                             call->rxfnc_flags.rxffsub ? RXSUBROUTINE : RXFUNCTION,
                             &return_code, &result, called->first);
  // A module stopped by an error has said so; like a routine that returns
  // nothing, it gives its caller no value.
  if (status != 0 && result.strptr) {
    RexxFreeMemory(result.strptr);
    MAKERXSTRING(result, nullptr, 0);
  }
  call->rxfnc_retc = result;
  return RXEXIT_HANDLED;
}

// Whether |name| is the packed file itself, as a path that leads to it.
bool IsOwnFile(const std::string& name) {
  if (name == own_file) return true;
  char* resolved = realpath(name.c_str(), nullptr);
  bool same = resolved && own_file == resolved;
  std::free(resolved);
  return same;
}

// ADDRESS REGINA 'NAME ARGUMENTS', in the child the interpreter made for
// it: NAME is the packed file itself, a bundled module (as a call names
// it), or a REXX file, run by this file's interpreter as regina runs a
// program, in SYSTEM; the child ends with the status regina's would end
// with.
void RunRexxCommand(int argc, char** argv) {
  std::string name = argc > 0 ? argv[0] : "";
  ArgumentString arguments = JoinArguments(argc, argv);
  RXSTRING argument;
  MAKERXSTRING(argument, const_cast<char*>(arguments.text.data()), arguments.text.size());
  SHORT return_code = 0;
  RXSTRING result;
  MAKERXSTRING(result, nullptr, 0);
  APIRET status;
  std::pair<const std::string, Module>* module = nullptr;
  if (own_image && IsOwnFile(name)) {
    // The program's image is given back once the interpreter has read it
    // (run_image.h): then it is read from the file again.
    PackedFile again;
    const ImageBuffer* image = own_image;
    if (image->empty()) {
      std::FILE* file = std::fopen(own_file.c_str(), "rb");
      if (!file || ReadPackedFile(file, ThisBuildHeader(), &again) != ReadStatus::kOk)
        ImageFailure();
      image = &again.image;
    }
    status = StartImage(arguments.count, &argument, own_file, *own_source, image->data(),
                        image->size(), "SYSTEM", RXCOMMAND, &return_code,
                        &result);
  } else if ((module = Named(name)) != nullptr) {
    // The packed file's descriptor was closed for the command: read it anew.
    packed_file = std::fopen(own_file.c_str(), "rb");
    Module* m = &module->second;
    if (!packed_file || !Load(m)) ImageFailure();
    std::string_view image = ImageOf(*m);
    status = StartImage(arguments.count, &argument, m->shown_name, m->source, image.data(),
                        image.size(), "SYSTEM", RXCOMMAND, &return_code, &result);
  } else {
    status = interp::Start(arguments.count, &argument, name, nullptr, "SYSTEM", RXCOMMAND,
                           &return_code, &result);
  }
  int exit_status = static_cast<int>(status);
  if (status == 0 && result.strptr)
    exit_status = ExitStatusOf(std::string_view(result.strptr, result.strlength));
  report::Leave(exit_status & 0xff);
}

}  // namespace

APIRET StartImage(LONG argc, PRXSTRING argv, const std::string& name, const std::string& source,
                  const char* image, size_t image_size, const char* environment,
                  LONG call_type, PSHORT return_code, PRXSTRING result,
                  const std::string& routine) {
  RXSTRING instore[2];
  MAKERXSTRING(instore[0], source.empty() ? nullptr : const_cast<char*>(source.data()),
               source.size());
  MAKERXSTRING(instore[1], const_cast<char*>(image), image_size);

  return interp::Start(argc, argv, name, instore, environment, call_type, return_code, result,
                       routine);
}

bool LoadStoredParts(std::FILE* file, const PackedFile& packed, const std::string& own_path,
                     StoredParts* parts) {
  // A module is shown as the file of its name beside the packed file, where
  // regina would find it, and the program by the packed file's own path.
  std::string folder = own_path.substr(0, own_path.rfind('/') + 1);
  own_file = own_path;
  own_image = &packed.image;
  own_source = &parts->program_source;
  interp::ServeRexxEnvironments(RunRexxCommand);
  std::string program_name;
  for (const PartEntry& entry : packed.entries) {
    if (entry.kind == PartKind::kProgram) {
      program_name = entry.name;
      if (!ReadPart(file, entry, &parts->program_source)) return false;
      continue;
    }
    if (entry.kind == PartKind::kData) continue;  // data_files.h
    if (entry.kind == PartKind::kAddress) {
      parts->address = entry.name;
      continue;
    }
    Module& module = modules[CallName(entry.name)];
    module.file_name = entry.name;
    module.shown_name = folder + entry.name;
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
  program.shown_name = own_path;
  program.program_image = &packed.image;
  program.source = parts->program_source;
  packed_file = file;  // stays open; host commands do not inherit it
  fcntl(fileno(file), F_SETFD, FD_CLOEXEC);
  interp::ServeFunctionCalls(FunctionExit, IsModule);
  return true;
}

}  // namespace launcher
