// rxpack: packs a REXX program into a copy of the launcher, so that it
// runs as one self-contained executable.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include <vector>

#include "bundle.h"
#include "files.h"
#include "image_writer.h"
#include "info.h"
#include "inputs.h"
#include "parts.h"
#include "signals.h"
#include "tokenize.h"

#ifndef TEMPUS_VERSION
#define TEMPUS_VERSION "unknown"
#endif
#ifndef TEMPUS_STUB_FROM_BIN
#define TEMPUS_STUB_FROM_BIN "../libexec/tempus/rxlaunch"
#endif

namespace {

const char kUsage[] =
    "usage: rxpack PROGRAM [MODULE ...] -o OUTPUT [--launcher FILE]\n"
    "              [--with-source | --without-source]\n"
    "       rxpack --info FILE\n"
    "       rxpack --help | --version\n"
    "\n"
    "Packs the REXX program PROGRAM into OUTPUT, an executable that runs it\n"
    "with no interpreter installed. The launcher stub is found beside rxpack\n"
    "(in the build tree) or in ../libexec/tempus (when installed); --launcher\n"
    "names another. Each MODULE is a REXX file that the program calls as an\n"
    "external routine by its file name without extension. A file's source is\n"
    "stored when it calls SOURCELINE; --with-source stores every file's\n"
    "source (for traces and error messages), --without-source none.\n"
    "--info shows what a packed file holds. PROGRAM - reads the program\n"
    "from standard input.\n";

// Every failure ends here: one line on standard error, then |status|.
[[noreturn]] void Fail(int status, const std::string& message) {
  std::fprintf(stderr, "rxpack: %s\n", message.c_str());
  std::exit(status);
}

[[noreturn]] void UsageError(const std::string& message) {
  Fail(2, message + " (see rxpack --help)");
}

std::string SystemError() { return std::strerror(errno); }

std::string DefaultLauncher() {
  std::string dir = OwnDirectory();
  std::string beside = dir + "rxlaunch";
  struct stat st;
  if (stat(beside.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return beside;
  return dir + TEMPUS_STUB_FROM_BIN;
}

std::string InterpreterVersion() {
  std::string image;
  return Tokenize("nop\n", "rxpack", &image) == 0 ? ImageVersion(image) : "";
}

int Pack(const std::string& program, const std::vector<std::string>& modules,
         SourcePolicy policy, const std::string& output, const std::string& launcher) {
  std::string stub, packed, error;
  Bundle bundle;
  if (!CheckOutput(output, &error)) Fail(1, "cannot write '" + output + "': " + error);
  if (!MakeBundle(program, modules, policy, &bundle, &error)) Fail(1, error);
  if (!ReadInput(launcher, &stub, &error))
    Fail(1, "cannot read launcher '" + launcher + "': " + error);
  if (!PackExecutable(stub, bundle.image, &packed, &error) ||
      !AddParts(bundle.parts, &packed, &error))
    Fail(1, "cannot use launcher '" + launcher + "': " + error);
  if (!WriteExecutable(output, packed))
    Fail(1, "cannot write '" + output + "': " + SystemError());
  if (!bundle.note.empty()) std::fprintf(stderr, "rxpack: %s\n", bundle.note.c_str());
  return 0;
}

int Info(const std::string& path) {
  std::string error;
  InfoResult result = ShowInfo(path, stdout, &error);
  if (result == InfoResult::kFailed) Fail(1, error);
  return result == InfoResult::kMatches ? 0 : 1;
}

}  // namespace

int Run(int argc, char** argv) {
  std::string program, output, launcher, info;
  std::vector<std::string> modules;
  bool info_given = false;
  SourcePolicy policy = SourcePolicy::kWhenNeeded;
  std::string source_option;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) UsageError(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("rxpack %s (%s)\n", TEMPUS_VERSION, InterpreterVersion().c_str());
      return 0;
    } else if (arg == "-o" || arg == "--output") {
      output = value();
    } else if (arg == "--launcher") {
      launcher = value();
    } else if (arg == "--info") {
      info = value();
      info_given = true;
    } else if (arg == "--with-source" || arg == "--without-source") {
      if (!source_option.empty() && source_option != arg)
        UsageError(source_option + " and " + arg + " exclude each other");
      source_option = arg;
      policy = arg == "--with-source" ? SourcePolicy::kAlways : SourcePolicy::kNever;
    } else if (arg.size() > 1 && arg[0] == '-') {
      UsageError("unknown option " + arg);
    } else if (program.empty()) {
      program = arg;
    } else {
      modules.push_back(arg);
    }
  }
  if (info_given) {
    if (!program.empty() || !output.empty() || !launcher.empty() || !source_option.empty())
      UsageError("--info takes no other arguments");
    return Info(info);
  }
  if (program.empty()) UsageError("no program given");
  if (output.empty()) UsageError("no output given (-o OUTPUT)");
  return Pack(program, modules, policy, output,
              launcher.empty() ? DefaultLauncher() : launcher);
}

int main(int argc, char** argv) {
  StopCleanlyOnSignals();
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    Fail(1, "out of memory");
  } catch (const std::length_error&) {
    Fail(1, "out of memory");
  }
}
