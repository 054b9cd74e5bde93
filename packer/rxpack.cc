// rxpack: packs a REXX program into a copy of the launcher, so that it
// runs as one self-contained executable.
#include "rxpack.h"

#include <getopt.h>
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
#include "output_policy.h"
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
    "usage: rxpack PROGRAM [MODULE ...] [-o OUTPUT] [--force] [--target ARCH]\n"
    "              [--launcher FILE] [--with-source | --without-source] [-v]\n"
    "       rxpack --info FILE\n"
    "       rxpack --source FILE [NAME]\n"
    "       rxpack --list-targets\n"
    "       rxpack --help | --version\n"
    "\n"
    "Packs the REXX program PROGRAM into OUTPUT (by default PROGRAM's name\n"
    "without its extension, in the current directory), an executable that\n"
    "runs it with no interpreter installed. An existing OUTPUT is replaced\n"
    "only when it is empty or a file rxpack wrote, unless --force is given.\n"
    "The launcher stub is found beside rxpack (in the build tree) or in\n"
    "../libexec/tempus (when installed); --launcher names another. Each\n"
    "MODULE is a REXX file that the program calls as an external routine by\n"
    "its file name without extension. A file's source is stored when it\n"
    "calls SOURCELINE; --with-source stores every file's source (for traces\n"
    "and error messages), --without-source none. --target packs for another\n"
    "architecture (amd64, arm64, ppc64el); --list-targets shows those whose\n"
    "stub is installed. -v (--verbose) says what was packed, one line per\n"
    "file. --info shows what a packed file holds; --source writes the stored\n"
    "source of its program, or of the file NAME, to standard output.\n"
    "PROGRAM - reads the program from standard input (then -o is needed).\n";

// Every failure ends here: one line on standard error, then |status|.
[[noreturn]] void Fail(int status, const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "rxpack: %s\n", message.c_str());
  std::exit(status);
}

[[noreturn]] void UsageError(const std::string& message) {
  Fail(2, message + " (see rxpack --help)");
}

std::string SystemError() { return std::strerror(errno); }

// What rxpack wrote on standard output must have arrived, as for any tool
// (a full disk, a closed pipe with SIGPIPE ignored).
int CheckedOutput(int status) {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    Fail(1, "error writing standard output: " +
                (errno ? SystemError() : std::string("write failed")));
  return status;
}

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
// when rxpack cannot pack for it. Not given: the host.
const targets::Target& ChooseTarget(bool given, const std::string& name) {
  if (!given) return targets::Host();
  if (const targets::Target* target = targets::Find(name)) return *target;
  std::string refusal = name.empty() ? "" : targets::Refusal(name);
  if (!refusal.empty()) Fail(2, "cannot pack for " + name + ": " + refusal);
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

int ListTargets() {
  for (const targets::Target& target : targets::All()) {
    std::string stub = StubPath(target);
    if (IsFile(stub)) std::printf("%-8s %s\n", target.name, stub.c_str());
  }
  return 0;
}

std::string InterpreterVersion() {
  std::string image;
  return Tokenize("nop\n", "rxpack", &image) == 0 ? ImageVersion(image) : "";
}

// The output rxpack writes when none is given: the program's name without
// its directory and extension, in the current directory.
std::string DefaultOutput(const std::string& program) {
  std::string name = program.substr(program.rfind('/') + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

struct Request {
  std::string program, output, launcher;
  std::vector<std::string> modules;
  SourcePolicy policy = SourcePolicy::kWhenNeeded;
  bool force = false, verbose = false;
};

void Report(const Bundle& bundle, const Request& request, const targets::Target& target,
            size_t packed_size) {
  for (size_t i = 0; i < bundle.files.size(); ++i) {
    const Packed& file = bundle.files[i];
    std::string sizes = std::to_string(file.source_size) + " bytes of source, a " +
                        std::to_string(file.image_size) + "-byte image; stored: image" +
                        (file.source_stored ? " and source" : " only");
    std::string what = i == 0 ? "program " + InputName(file.path)
                              : "module " + InputName(file.path) + " (" + CallName(file.path) + ")";
    std::string into = "'" + request.output + "'";
    if (i == 0) into += " (" + std::to_string(packed_size) + " bytes)";
    std::fprintf(stderr, "rxpack: packed %s for %s into %s: %s\n", what.c_str(), target.name,
                 into.c_str(), sizes.c_str());
  }
}

int Pack(const Request& request, const targets::Target& target, const AddressWords& words) {
  const std::string& output = request.output;
  std::string stub, packed, error;
  Bundle bundle;
  if (!CheckOutput(output, &error)) Fail(1, "cannot write '" + output + "': " + error);
  for (size_t i = 0; i <= request.modules.size(); ++i) {
    const std::string& input = i == 0 ? request.program : request.modules[i - 1];
    if (ReplacesInput(input, output))
      Fail(1, "cannot write '" + output + "': it is " +
                  (i == 0 ? "the program" : "the module") + " '" + input +
                  "', which it would replace");
  }
  if (!request.force && !MayReplace(output, &error))
    Fail(1, "cannot write '" + output + "': " + error);
  std::string launcher = request.launcher.empty() ? DefaultLauncher(target) : request.launcher;
  if (!MakeBundle(request.program, request.modules, request.policy, &bundle, &error, words))
    Fail(1, error);
  if (!ReadInput(launcher, &stub, &error))
    Fail(1, "cannot read launcher '" + launcher + "': " + error +
                (request.launcher.empty()
                     ? " (name a stub with --launcher FILE; rxpack --list-targets shows the "
                       "installed ones)"
                     : ""));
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
  if (request.verbose) Report(bundle, request, target, packed.size());
  return 0;
}

int Info(const std::string& path) {
  std::string error;
  InfoResult result = ShowInfo(path, stdout, &error);
  if (result == InfoResult::kFailed) Fail(1, error);
  return result == InfoResult::kMatches ? 0 : 1;
}

int Source(const std::string& path, const std::string& name) {
  std::string error;
  if (!WriteSource(path, name, stdout, &error)) Fail(1, error);
  return 0;
}

enum Option {
  kHelp = 'h',
  kOutput = 'o',
  kVerbose = 'v',
  kVersion = 256,
  kLauncher,
  kTarget,
  kListTargets,
  kInfo,
  kSource,
  kWithSource,
  kWithoutSource,
  kForce,
};

const option kOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"output", required_argument, nullptr, kOutput},
    {"launcher", required_argument, nullptr, kLauncher},
    {"target", required_argument, nullptr, kTarget},
    {"list-targets", no_argument, nullptr, kListTargets},
    {"info", required_argument, nullptr, kInfo},
    {"source", required_argument, nullptr, kSource},
    {"with-source", no_argument, nullptr, kWithSource},
    {"without-source", no_argument, nullptr, kWithoutSource},
    {"force", no_argument, nullptr, kForce},
    {"verbose", no_argument, nullptr, kVerbose},
    {nullptr, 0, nullptr, 0},
};

// What is wrong with the long option |arg| that getopt_long refused: no
// option begins so, or more than one does.
std::string OptionMatches(const std::string& arg) {
  std::string name = arg.substr(2, arg.find('=') - 2), matches;
  int count = 0;
  for (const option* o = kOptions; o->name; ++o)
    if (std::string(o->name).compare(0, name.size(), name) == 0) {
      matches += std::string(count++ ? ", --" : "--") + o->name;
    }
  return count > 1 ? "ambiguous option " + arg + " (" + matches + ")" : "unknown option " + arg;
}

int Run(int argc, char** argv, const AddressWords& words) {
  Request request;
  std::string info, source, target, source_option;
  bool info_given = false, source_given = false, target_given = false, output_given = false;
  bool list_targets = false, others = false;  // others: an option that packing alone takes
  opterr = 0;
  optind = 1;
  for (int c; (c = getopt_long(argc, argv, ":o:hv", kOptions, nullptr)) != -1;) {
    std::string arg = argv[optind - 1];
    switch (c) {
      case kHelp:
        std::fputs(kUsage, stdout);
        return 0;
      case kVersion:
        std::printf("rxpack %s (%s)\n", TEMPUS_VERSION, InterpreterVersion().c_str());
        return 0;
      case kOutput:
        if (output_given) UsageError("-o given twice ('" + request.output + "', '" + optarg + "')");
        output_given = true;
        request.output = optarg;
        break;
      case kLauncher:
        request.launcher = optarg;
        others = true;
        break;
      case kTarget:
        target_given = true;
        target = optarg;
        break;
      case kListTargets:
        list_targets = true;
        break;
      case kInfo:
        info_given = true;
        info = optarg;
        break;
      case kSource:
        source_given = true;
        source = optarg;
        break;
      case kWithSource:
      case kWithoutSource: {
        std::string name = c == kWithSource ? "--with-source" : "--without-source";
        if (!source_option.empty() && source_option != name)
          UsageError(source_option + " and " + name + " exclude each other");
        source_option = name;
        request.policy = c == kWithSource ? SourcePolicy::kAlways : SourcePolicy::kNever;
        others = true;
        break;
      }
      case kForce:
        request.force = others = true;
        break;
      case kVerbose:
        request.verbose = others = true;
        break;
      case ':':
        if (optopt == kTarget) UsageError("--target needs a value; " + InstalledTargets());
        UsageError(arg.compare(0, 2, "--") == 0 ? arg.substr(0, arg.find('=')) + " needs a value"
                                                : "-o needs a value");
      default:
        if (optopt >= 256) UsageError(arg.substr(0, arg.find('=')) + " takes no value");
        if (optopt) UsageError(std::string("unknown option -") + char(optopt));
        UsageError(OptionMatches(arg));
    }
  }
  std::vector<std::string> operands(argv + optind, argv + argc);
  int modes = list_targets + info_given + source_given;
  bool packing_options = output_given || target_given || others;
  if (modes > 1) UsageError("--info, --source and --list-targets exclude each other");
  if (list_targets) {
    if (!operands.empty() || packing_options)
      UsageError("--list-targets takes no other arguments");
    return ListTargets();
  }
  if (info_given) {
    if (!operands.empty() || packing_options) UsageError("--info takes no other arguments");
    return Info(info);
  }
  if (source_given) {
    if (operands.size() > 1 || packing_options)
      UsageError("--source takes a file and at most one name");
    return Source(source, operands.empty() ? "" : operands[0]);
  }
  const targets::Target& chosen = ChooseTarget(target_given, target);
  if (operands.empty()) UsageError("no program given");
  request.program = operands[0];
  request.modules.assign(operands.begin() + 1, operands.end());
  if (!output_given) {
    if (request.program == "-") UsageError("no output given for standard input (-o OUTPUT)");
    request.output = DefaultOutput(request.program);
    if (request.output.empty()) UsageError("no output given (-o OUTPUT)");
  }
  return Pack(request, chosen, words);
}

}  // namespace

int RxpackMain(int argc, char** argv, const AddressWords& words) {
  StopCleanlyOnSignals();
  try {
    return CheckedOutput(Run(argc, argv, words));
  } catch (const std::bad_alloc&) {
    Fail(1, "out of memory");
  } catch (const std::length_error&) {
    Fail(1, "out of memory");
  }
}
