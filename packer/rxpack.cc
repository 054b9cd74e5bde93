// rxpack: packs a REXX program into a copy of the launcher, so that it
// runs as one self-contained executable.
#include <sys/stat.h>
#include <unistd.h>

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
#include "stub_mark.h"
#include "targets.h"
#include "tokenize.h"

#ifndef TEMPUS_VERSION
#define TEMPUS_VERSION "unknown"
#endif
#ifndef TEMPUS_STUB_FROM_BIN
#define TEMPUS_STUB_FROM_BIN "../libexec/tempus/rxlaunch"
#endif

namespace {

const char kUsage[] =
    "usage: rxpack PROGRAM [MODULE ...] -o OUTPUT [--target ARCH] [--launcher FILE]\n"
    "              [--with-source | --without-source]\n"
    "       rxpack --info FILE\n"
    "       rxpack --list-targets\n"
    "       rxpack --help | --version\n"
    "\n"
    "Packs the REXX program PROGRAM into OUTPUT, an executable that runs it\n"
    "with no interpreter installed. The launcher stub is found beside rxpack\n"
    "(in the build tree) or in ../libexec/tempus (when installed); --launcher\n"
    "names another. Each MODULE is a REXX file that the program calls as an\n"
    "external routine by its file name without extension. A file's source is\n"
    "stored when it calls SOURCELINE; --with-source stores every file's\n"
    "source (for traces and error messages), --without-source none.\n"
    "--target packs for another architecture (amd64, arm64, armel, armhf,\n"
    "i386, mips64el, mipsel, ppc64el, s390x); those whose interpreter reads\n"
    "another image layout are tokenized by their own interpreter under qemu-user.\n"
    "--list-targets shows those whose stub is installed. --info shows what\n"
    "a packed file holds. PROGRAM - reads the program from standard input.\n";

// Every failure ends here: one line on standard error, then |status|.
[[noreturn]] void Fail(int status, const std::string& message) {
  std::fprintf(stderr, "rxpack: %s\n", message.c_str());
  std::exit(status);
}

[[noreturn]] void UsageError(const std::string& message) {
  Fail(2, message + " (see rxpack --help)");
}

std::string SystemError() { return std::strerror(errno); }

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string StubPath(const targets::Target& target) {
  return targets::StubPath(target, OwnDirectory(), TEMPUS_STUB_FROM_BIN, IsFile);
}

std::string InstalledTargets() {
  std::string names = targets::Installed(OwnDirectory(), TEMPUS_STUB_FROM_BIN, IsFile);
  return "installed targets: " + (names.empty() ? "none" : names);
}

// The target named |name|, refused before anything is read or written
// when rxpack cannot pack for it.
const targets::Target& ChooseTarget(const std::string& name) {
  if (name.empty()) return targets::Host();
  if (const targets::Target* target = targets::Find(name)) return *target;
  UsageError("unknown target '" + name + "'; " + InstalledTargets());
}

// The stub of |target| that rxpack finds by itself.
std::string DefaultLauncher(const targets::Target& target) {
  std::string stub = StubPath(target);
  if (&target != &targets::Host() && !IsFile(stub))
    Fail(1, std::string("no stub for target ") + target.name + " is installed (" + stub +
                "); " + InstalledTargets());
  return stub;
}

bool IsExecutable(const std::string& path) { return IsFile(path) && access(path.c_str(), X_OK) == 0; }

std::string SearchPath() {
  const char* path = std::getenv("PATH");
  return path ? path : "/usr/bin:/bin";
}

int ListTargets() {
  for (const targets::Target& target : targets::All()) {
    std::string stub = StubPath(target);
    if (!IsFile(stub)) continue;
    std::printf("%-8s %s", target.name, stub.c_str());
    if (!targets::SharesHostLayout(target))
      std::printf("  (tokenized under qemu-%s%s)", target.processor,
                  targets::FindEmulator(target, SearchPath(), IsExecutable).empty()
                      ? ", which is not installed" : "");
    std::printf("\n");
  }
  return 0;
}

// For a target whose interpreter reads another image layout: its own
// tokenizer, beside its stub, run under its emulator.
void ChooseTokenizer(const targets::Target& target) {
  if (targets::SharesHostLayout(target)) return;
  std::string emulator = targets::FindEmulator(target, SearchPath(), IsExecutable);
  if (emulator.empty())
    Fail(1, std::string("packing for ") + target.name + " runs its interpreter under qemu-" +
                target.processor + ", which is not installed: install the package qemu-user");
  std::string tokenizer = targets::TokenizerPath(target, StubPath(target));
  if (!IsExecutable(tokenizer))
    Fail(1, std::string("no tokenizer for target ") + target.name + " is installed (" +
                tokenizer + ")");
  UseTargetTokenizer({emulator, tokenizer}, target.bits / 8, target.big_endian);
}

std::string InterpreterVersion() {
  std::string image;
  return Tokenize("nop\n", "rxpack", &image) == 0 ? ImageVersion(image) : "";
}

int Pack(const std::string& program, const std::vector<std::string>& modules,
         SourcePolicy policy, const std::string& output, const targets::Target& target,
         const std::string& launcher) {
  std::string stub, packed, error;
  Bundle bundle;
  if (!CheckOutput(output, &error)) Fail(1, "cannot write '" + output + "': " + error);
  for (size_t i = 0; i <= modules.size(); ++i) {
    const std::string& input = i == 0 ? program : modules[i - 1];
    if (ReplacesInput(input, output))
      Fail(1, "cannot write '" + output + "': it is " +
                  (i == 0 ? "the program" : "the module") + " '" + input +
                  "', which it would replace");
  }
  if (!MakeBundle(program, modules, policy, &bundle, &error)) Fail(1, error);
  if (!ReadInput(launcher, &stub, &error))
    Fail(1, "cannot read launcher '" + launcher + "': " + error);
  // By name, not only by ELF machine, which armel and armhf share.
  std::string built_for = stub::MachineName(stub);
  if (!built_for.empty() && built_for != target.name)
    Fail(1, "cannot use launcher '" + launcher + "': it is a stub for " + built_for +
                ", not for " + target.name +
                (targets::Find(built_for) ? " (pack with --target " + built_for + ")" : ""));
  if (!PackExecutable(stub, bundle.image, target.machine, &packed, &error) ||
      !AddParts(bundle.parts, &packed, &error)) {
    std::string machine = stub::MachineName(stub);
    if (targets::Find(machine) && machine != target.name)
      error += " (pack with --target " + machine + ")";
    Fail(1, "cannot use launcher '" + launcher + "': " + error);
  }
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
  std::string program, output, launcher, info, target;
  std::vector<std::string> modules;
  bool info_given = false, list_targets = false;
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
    } else if (arg == "--target") {
      if (i + 1 >= argc) UsageError("--target needs a value; " + InstalledTargets());
      target = value();
    } else if (arg == "--list-targets") {
      list_targets = true;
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
  if (list_targets) {
    if (!program.empty() || !output.empty() || !launcher.empty() || info_given ||
        !target.empty() || !source_option.empty())
      UsageError("--list-targets takes no other arguments");
    return ListTargets();
  }
  if (info_given) {
    if (!program.empty() || !output.empty() || !launcher.empty() || !source_option.empty() ||
        !target.empty())
      UsageError("--info takes no other arguments");
    return Info(info);
  }
  const targets::Target& chosen = ChooseTarget(target);
  if (program.empty()) UsageError("no program given");
  if (output.empty()) UsageError("no output given (-o OUTPUT)");
  ChooseTokenizer(chosen);
  return Pack(program, modules, policy, output, chosen,
              launcher.empty() ? DefaultLauncher(chosen) : launcher);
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
