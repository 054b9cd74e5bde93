// rxpack: packs a REXX program into a copy of the launcher, so that it
// runs as one self-contained executable.
#include "rxpack.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bundle.h"
#include "command_line.h"
#include "files.h"
#include "image_tree.h"
#include "image_writer.h"
#include "info.h"
#include "inputs.h"
#include "names.h"
#include "output_policy.h"
#include "parts.h"
#include "signals.h"
#include "static_stub.h"
#include "stub_mark.h"
#include "target_tools.h"
#include "targets.h"
#include "tokenize.h"
#include "what_failed.h"

namespace packer {

#ifndef TEMPUS_VERSION
// Used when the build defines no version; --version prints it and PackExecutable receives it.
#define TEMPUS_VERSION "unknown"
#endif

namespace {

// A printf format: its one %s takes the target names, so a literal percent sign added here would
// have to be doubled.
const char kUsage[] =
    "usage: rxpack PROGRAM [MODULE ...] [-o OUTPUT] [--force] [--target ARCH[,ARCH...]]\n"
    "              [--emulator PROGRAM] [--launcher FILE] [--with-source | --without-source]\n"
    "              [--address NAME] [-v] [--data FILE[=NAME] ...] [-I DIR ...]\n"
    "              [--no-search] [--strict]\n"
    "       rxpack --info FILE\n"
    "       rxpack --source FILE [NAME]\n"
    "       rxpack --data-out FILE NAME\n"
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
    "and error messages), --without-source none. The program starts in the\n"
    "host-command environment SYSTEM, as under regina, or in NAME with\n"
    "--address (CMD: the launcher's own). --target packs for another\n"
    "architecture (%s;\n"
    "those whose interpreter reads another image layout than this\n"
    "machine's are tokenized by their own, under qemu-user or --emulator's\n"
    "PROGRAM); a list of targets, or all, writes PROGRAM-ARCH for each, into\n"
    "the directory OUTPUT, as -o DIR/ does for one. --list-targets shows\n"
    "those whose stub is installed. -v (--verbose) says what was packed, one line per\n"
    "file. Each name that nothing packed answers is looked for as regina\n"
    "would (-I DIR first, REGINA_MACROS, the program's folder, PATH) and the\n"
    "REXX file found is bundled; --no-search turns that off, --strict makes\n"
    "every warning an error. --data FILE[=NAME] bundles a data file that the\n"
    "program reads as NAME beside the packed file (a real file there wins).\n"
    "--info shows what a packed file holds; --source writes the stored\n"
    "source of its program, or of the file NAME, to standard output;\n"
    "--data-out writes its data file NAME.\n"
    "PROGRAM - reads the program from standard input (then -o is needed).\n";

// Every target rxpack knows, as "amd64, arm64, ...".
std::string TargetNames() {
  std::string names;
  for (const targets::Target& target : targets::All())
    names += (names.empty() ? "" : ", ") + std::string(target.name);
  return names;
}

// Every failure ends here: one line on standard error, the temporary file
// removed if one is being written, then |status|.
[[noreturn]] void Fail(int status, const std::string& message) {
  // The temporary file goes first, while nothing else has had a chance to fail. Standard output is
  // then flushed so that what was already printed comes out ahead of the error line.
  RemovePendingTemporary();
  std::fflush(stdout);
  std::fprintf(stderr, "rxpack: %s\n", message.c_str());
  std::exit(status);
}

// Status 2 sets a wrong command line apart from the failures of the work itself, which end with 1.
[[noreturn]] void UsageError(const std::string& message) {
  Fail(2, message + " (see rxpack --help)");
}

// Describes errno as it stands at the moment of the call, so it belongs close behind the call that
// failed.
std::string SystemError() { return std::strerror(errno); }

// What rxpack wrote on standard output must have arrived, as for any tool
// (a full disk, a closed pipe with SIGPIPE ignored).
int CheckedOutput(int status) {
  // ferror also reports a write that failed long ago, whose errno is gone. Clearing errno first
  // means that a leftover value is not given as the reason; if the flush sets none, the message is
  // just "write failed".
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    Fail(1, "error writing standard output: " +
                (errno ? SystemError() : std::string("write failed")));
  return status;
}

// The targets given, "all" as every target whose stub is installed, each
// once; refused before anything is read or written when rxpack cannot
// pack for one. None given: the host.
std::vector<const targets::Target*> ChooseTargets(const CommandLine& line) {
  if (!line.target_given) return {&targets::Host()};
  std::vector<const targets::Target*> chosen;
  auto add = [&](const targets::Target* target) {
    // Targets are compared by address, which works because they are taken from the one table. The
    // order of first mention is kept: "arm64,all" puts arm64 first and does not add it again.
    if (std::find(chosen.begin(), chosen.end(), target) == chosen.end()) chosen.push_back(target);
  };
  for (const std::string& name : line.targets) {
    if (name == "all") {
      for (const targets::Target& target : targets::All())
        if (IsFile(StubPath(target))) add(&target);
      // Only an empty list is an error, so "all" with no stub installed still passes when a target
      // named before it was added.
      if (chosen.empty()) UsageError("no target is installed for all to name; " + InstalledTargets());
    } else if (const targets::Target* target = targets::Find(name)) {
      add(target);
    } else {
      UsageError("unknown target " + Quoted(name) + "; " + InstalledTargets());
    }
  }
  return chosen;
}

// The stub of |target| that rxpack finds by itself.
std::string DefaultLauncher(const targets::Target& target) {
  std::string stub = StubPath(target);
  // A missing host stub is let through here: PackJob then fails to read it and suggests
  // --launcher.
  if (&target != &targets::Host() && !IsFile(stub))
    Fail(1, std::string("no stub for target ") + target.name + " is installed (" + Printable(stub) +
                "); " + InstalledTargets());
  return stub;
}

// With no stub at all (a copy of rxpack alone), says so instead of
// listing nothing: the missing stub's message sends the user here.
int ListTargets(const std::string& given_emulator) {
  bool any = false;
  for (const targets::Target& target : targets::All()) {
    std::string stub = StubPath(target);
    if (!IsFile(stub)) continue;
    any = true;
    std::printf("%-8s %s", target.name, stub.c_str());
    // Only a target with another image layout needs a tokenizer of its own, so only those lines
    // name an emulator.
    if (!targets::SharesHostLayout(target)) {
      std::string shown = EmulatorShown(target, given_emulator);
      // An empty |shown| means that no emulator was found, and the qemu name the target would need
      // is printed instead. The target is still listed, since its stub is there.
      std::printf("  (tokenized under %s)",
                  shown.empty() ? (std::string("qemu-") + target.processor +
                                   ", which is not installed").c_str()
                                : shown.c_str());
    }
    std::printf("\n");
  }
  if (!any)
    Fail(1, std::string("no stub is installed for any target (the ") + targets::Host().name +
                " one would be " + Quoted(StubPath(targets::Host())) +
                "); name one with --launcher FILE");
  return 0;
}

// An empty result is not a failure: it means that rxpack's own tokenizer serves the target, and
// Pack relies on that to let such targets share a bundle. A tokenizer that cannot be found ends
// rxpack here.
std::vector<std::string> TokenizerCommand(const targets::Target& target,
                                          const std::string& given_emulator, bool verbose) {
  std::vector<std::string> command;
  std::string how, error;
  if (!FindTokenizer(target, given_emulator, &command, &how, &error)) Fail(1, error);
  if (verbose && !command.empty())
    std::fprintf(stderr, "rxpack: tokenizing for %s %s\n", target.name, how.c_str());
  return command;
}

std::string InterpreterVersion() {
  std::string image;
  // The version is read out of an image, so a one-clause program is tokenized to get one. If that
  // fails the result is empty and --version shows empty parentheses.
  return Tokenize("nop\n", "rxpack", &image) == 0 ? image_tree::ImageVersion(image) : "";
}

void Report(const Bundle& bundle, const std::string& output, const targets::Target& target,
            size_t packed_size) {
  // File 0 is the program and the rest are modules. The size of the packed file is given once, on
  // the program's line, since the modules are inside the same file.
  for (size_t i = 0; i < bundle.files.size(); ++i) {
    const Packed& file = bundle.files[i];
    std::string sizes = std::to_string(file.source_size) + " bytes of source, a " +
                        std::to_string(file.image_size) + "-byte image; stored: image" +
                        (file.source_stored ? " and source" : " only");
    std::string what = i == 0 ? "program " + InputName(file.path)
                              : "module " + InputName(file.path) + " (" + Printable(CallName(file.path)) + ")";
    std::string into = Quoted(output);
    if (i == 0) into += " (" + std::to_string(packed_size) + " bytes)";
    std::fprintf(stderr, "rxpack: packed %s for %s into %s: %s\n", what.c_str(), target.name,
                 into.c_str(), sizes.c_str());
  }
  for (const auto& [name, found] : bundle.found)
    std::fprintf(stderr, "rxpack: %s: found %s (%s)\n", Printable(name).c_str(),
                 Quoted(found.path).c_str(), found.where.c_str());
  for (const std::string& line : bundle.not_rexx)
    std::fprintf(stderr, "rxpack: %s\n", line.c_str());
  for (const DataFile& data : bundle.data)
    std::fprintf(stderr, "rxpack: packed data file %s as %s: %zu bytes\n",
                 Quoted(data.path).c_str(), Quoted(data.name).c_str(), data.size);
}

// Where the modules that calls name are looked for, as regina looks when
// the program runs: -I first, the program's folder for the current one.
SearchPath ModuleSearchPath(const CommandLine& line) {
  SearchPath search;
  search.includes = line.includes;
  const char* macros = std::getenv("REGINA_MACROS");
  const char* suffixes = std::getenv("REGINA_SUFFIXES");
  const char* path = std::getenv("PATH");
  // An unset variable and an empty one are treated alike, which also keeps a null pointer out of
  // the string assignment.
  search.macros = macros ? macros : "";
  search.suffixes = suffixes ? suffixes : "";
  search.path = path ? path : "";
  size_t slash = line.program.rfind('/');
  // "dir/a.rexx" gives "dir", "/a.rexx" gives "/" because cutting at the slash would leave
  // nothing, and "a.rexx" gives ".". Standard input has no folder, so the current one serves.
  search.program_folder = line.program == "-" ? "." : slash == std::string::npos ? "."
                          : slash == 0 ? "/" : line.program.substr(0, slash);
  return search;
}

// One file to write: its target, where it goes, the stub it is packed
// into and, once packed, its bytes.
struct Job {
  const targets::Target* target;
  std::string output, launcher;
  // Empty when rxpack's own tokenizer is used.
  std::vector<std::string> tokenizer;
  std::string packed;
  // Not owned: it points into the vector of bundles in Pack, and several jobs may share one.
  const Bundle* bundle = nullptr;
};

// Refuses an output that cannot or may not be written, before anything is
// tokenized.
void CheckJob(const CommandLine& line, const Job& job, bool in_new_directory) {
  const std::string& output = job.output;
  std::string error;
  // An output the user did not name (a directory of the program's name,
  // say) is refused with the way round it.
  auto refuse_output = [&](const std::string& why) {
    Fail(1, "cannot write " + Quoted(output) + ": " + why +
                (line.output_given ? "" : " (the default output: name another with -o OUTPUT)"));
  };
  // The directory is made only after everything is packed, so there is no file in it to check or
  // protect yet.
  if (in_new_directory) return;  // nothing there yet
  if (!CheckOutput(output, &error)) refuse_output(error);
  // Index 0 stands for the program and index i for module i - 1, hence the loop runs up to and
  // including the number of modules.
  for (size_t i = 0; i <= line.modules.size(); ++i) {
    const std::string& input = i == 0 ? line.program : line.modules[i - 1];
    if (ReplacesInput(input, output))
      refuse_output(std::string("it is ") + (i == 0 ? "the program " : "the module ") +
                    Quoted(input) + ", which it would replace");
  }
  // --force lifts only this last check. An output that cannot be written, or that is one of the
  // inputs, has been refused above regardless.
  if (!line.force && !MayReplace(output, &error)) refuse_output(error);
}

// Packs |bundle| into |job|'s stub.
void PackJob(const CommandLine& line, Job* job) {
  const targets::Target& target = *job->target;
  const std::string& launcher = job->launcher;
  std::string stub, error;
  // The hint about --launcher is added only when the user gave none, since otherwise the path in
  // the message is the user's own.
  if (!ReadInput(launcher, &stub, &error))
    Fail(1, "cannot read launcher " + Quoted(launcher) + ": " + error +
                (line.launcher.empty()
                     ? " (name a stub with --launcher FILE; rxpack --list-targets shows the "
                       "installed ones)"
                     : ""));
  // By name, not only by ELF machine, which armel and armhf share.
  std::string built_for = stub::MachineName(stub);
  // A stub that carries no name is not refused here; it goes on to PackExecutable, which is given
  // the machine number of the target.
  if (!built_for.empty() && built_for != target.name)
    Fail(1, "cannot use launcher " + Quoted(launcher) + ": it is a stub for " + built_for +
                ", not for " + target.name +
                (targets::Find(built_for) ? " (pack with --target " + built_for + ")" : ""));
  // The order matters: AddParts works on the bytes that PackExecutable has put into |packed|, and
  // is not reached if that failed. Either one leaves its reason in |error|.
  if (!PackExecutable(stub, job->bundle->image, target.machine, &job->packed, &error,
                      TEMPUS_VERSION) ||
      !AddParts(job->bundle->parts, &job->packed, &error)) {
    std::string machine = stub::MachineName(stub);
    if (targets::Find(machine) && machine != target.name)
      error += " (pack with --target " + machine + ")";
    Fail(1, "cannot use launcher " + Quoted(launcher) + ": " + error);
  }
  // The reason is worked out in any build, but it refuses the launcher only where
  // TEMPUS_STATIC_STUBS is set.
  if (std::string why = NotStaticReason(stub); TEMPUS_STATIC_STUBS && !why.empty())
    Fail(1, "cannot use launcher " + Quoted(launcher) + ": " + why);
}

// Whether |dir| (one given with -o, "" for the current one) must be made.
bool MustMakeDirectory(const std::string& dir) {
  if (dir.empty()) return false;
  // Trailing slashes are cut, so "out//" becomes "out". For "/" nothing is left, because npos + 1
  // is 0, and the empty path below means that the root needs no making.
  std::string path = dir.substr(0, dir.find_last_not_of('/') + 1);
  struct stat st;
  if (path.empty() || (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) return false;
  // stat has followed links, lstat does not. A link that leads nowhere is therefore something that
  // exists, and it is refused here instead of failing later in mkdir. A missing parent also gives
  // ENOENT and shows up only when the directory is made.
  if (lstat(path.c_str(), &st) != 0 && errno == ENOENT) return true;
  Fail(1, "cannot write into " + Quoted(dir) + ": it exists and is not a directory");
}

// Every file is checked, then tokenized and packed, before the first is
// written: a program refused for one target leaves no file for another.
int Pack(const CommandLine& line, const std::vector<const targets::Target*>& chosen,
         const AddressWords& words) {
  bool into_directory = WritesDirectory(line, chosen.size());
  // This and the next refusal come before any file is looked at, because neither standard input
  // nor a single stub can serve several targets.
  if (line.program == "-" && chosen.size() > 1)
    UsageError("standard input is read once: name a program file to pack for more than one target");
  if (!line.launcher.empty() && chosen.size() > 1)
    UsageError("--launcher names the stub of one target; give one --target with it");
  std::string dir = into_directory ? OutputDirectory(line) : "";
  bool make_dir = MustMakeDirectory(dir);
  std::vector<Job> jobs;
  for (const targets::Target* target : chosen) {
    Job job{target, OutputFor(line, chosen.size(), target->name, target == &targets::Host()), "",
            {}, "", nullptr};
    // The output is checked before the stub and the tokenizer are looked for, so a bad output is
    // the first thing reported for a target.
    CheckJob(line, job, make_dir);
    job.launcher = line.launcher.empty() ? DefaultLauncher(*target) : line.launcher;
    job.tokenizer = TokenizerCommand(*target, line.emulator, line.verbose);
    jobs.push_back(job);
  }
  // The targets of the host's layout share one bundle; another layout's
  // target has its own.
  std::vector<Bundle> bundles;
  // Jobs keep pointers to elements of |bundles|, and growing the vector would move them. At most
  // one bundle is made per job, so this reservation is enough; without it the earlier pointers
  // would dangle.
  bundles.reserve(jobs.size());
  for (size_t i = 0; i < jobs.size(); ++i) {
    // Looks back for a job that also uses rxpack's own tokenizer and takes its bundle. With three
    // jobs of which only the second has its own tokenizer, the first builds a bundle, the second
    // builds another and the third reuses the first.
    for (size_t j = 0; j < i && !jobs[i].bundle; ++j)
      if (jobs[j].tokenizer.empty() && jobs[i].tokenizer.empty()) jobs[i].bundle = jobs[j].bundle;
    if (!jobs[i].bundle) {
      std::string error;
      bundles.emplace_back();
      // Has to come before MakeBundle, which is handed no tokenizer and so depends on the one
      // chosen here. It is set again for each new bundle, since the previous one may have needed
      // another.
      UseTokenizerOf(*jobs[i].target, jobs[i].tokenizer);
      SearchPath search = ModuleSearchPath(line);
      // A null search path is how --no-search reaches MakeBundle. AddData runs only if the bundle
      // was made, so |error| holds the first failure.
      if (!MakeBundle(line.program, line.modules, line.policy, &bundles.back(), &error, words,
                      line.search ? &search : nullptr) ||
          !AddData(line.data, &bundles.back(), &error))
        Fail(1, error);
      // SYSTEM is where a program starts anyway, so naming it adds no part to the file.
      if (!line.address.empty() && line.address != "SYSTEM")
        bundles.back().parts.push_back({PartKind::kAddress, line.address, ""});
      jobs[i].bundle = &bundles.back();
    }
    PackJob(line, &jobs[i]);
  }
  // CheckJob could compare the output only with files named on the command line. The modules found
  // by searching are known once the bundles exist, so they are compared here, still before
  // anything is written and whatever --force says.
  for (const Job& job : jobs)
    for (const auto& [name, found] : job.bundle->found)
      if (ReplacesInput(found.path, job.output))
        Fail(1, "cannot write " + Quoted(job.output) + ": it is the module " + Quoted(found.path) +
                    ", which it would replace");
  // Reads the first bundle only, so it needs at least one job to have been packed.
  auto say_notes = [&] {
    for (const std::string& note : bundles.front().notes)
      std::fprintf(stderr, "rxpack: %s\n", note.c_str());
    for (const std::string& warning : bundles.front().warnings)
      std::fprintf(stderr, "rxpack: %s\n", warning.c_str());
  };
  // Stands ahead of mkdir and of the first write, which is what makes "nothing written" true. The
  // warnings are printed first because the message refers to them as being above it.
  if (line.strict && !bundles.front().warnings.empty()) {
    say_notes();
    Fail(1, std::string("nothing written: --strict makes ") +
                (bundles.front().warnings.size() == 1 ? "the warning above an error"
                                                      : "the warnings above errors"));
  }
  // EEXIST is accepted because the directory may have appeared since MustMakeDirectory looked. If
  // something else took the name, the writes below report it.
  if (make_dir && mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST)
    Fail(1, "cannot make the directory " + Quoted(dir) + ": " + SystemError());
  // By now each job holds its finished bytes, so what can still go wrong is the writing itself.
  // Such a failure stops at that file, and outputs written before it stay.
  for (const Job& job : jobs)
    if (!WriteExecutable(job.output, job.packed))
      Fail(1, "cannot write " + Quoted(job.output) + ": " + SystemError());
  say_notes();
  // Reported after the writes, so a line that says "packed" speaks of a file that is in place.
  if (line.verbose)
    for (const Job& job : jobs) Report(*job.bundle, job.output, *job.target, job.packed.size());
  return 0;
}

int Info(const std::string& path, const std::string& given_emulator) {
  std::string error;
  // Passed as a callback so that ShowInfo can ask for a target's build header by name without
  // knowing about emulators.
  auto header_of = [&](const std::string& name, std::string* why) {
    return TargetBuildHeader(name, given_emulator, why);
  };
  InfoResult result = ShowInfo(path, header_of, stdout, &error);
  if (result == InfoResult::kFailed) Fail(1, error);
  // Status 1 has two causes: a failure, which also prints a message, and a file that was shown but
  // did not come out as kMatches. Scripts can tell them apart by standard error.
  return result == InfoResult::kMatches ? 0 : 1;
}

int Source(const std::string& path, const std::string& name) {
  std::string error;
  // A false return covers what WriteSource itself notices; output still in the buffer of stdout is
  // checked by CheckedOutput once Run has returned.
  if (!WriteSource(path, name, stdout, &error)) Fail(1, error);
  return 0;
}

int DataOut(const std::string& path, const std::string& name) {
  std::string error;
  if (!WriteData(path, name, stdout, &error)) Fail(1, error);
  return 0;
}

int Run(int argc, char** argv, const AddressWords& words) {
  CommandLine line;
  std::string error;
  // InstalledTargets is passed as a function, not as its result, so the parser can call it when it
  // wants the list.
  if (!ParseCommandLine(argc, argv, InstalledTargets, &line, &error)) UsageError(error);
  switch (line.mode) {
    case CommandLine::kHelp:
      std::printf(kUsage, TargetNames().c_str());
      return 0;
    case CommandLine::kVersion:
      std::printf("rxpack %s (%s)\n", TEMPUS_VERSION, InterpreterVersion().c_str());
      return 0;
    case CommandLine::kListTargets:
      return ListTargets(line.emulator);
    case CommandLine::kInfo:
      return Info(line.file, line.emulator);
    case CommandLine::kSource:
      return Source(line.file, line.name);
    case CommandLine::kDataOut:
      return DataOut(line.file, line.name);
    case CommandLine::kPack:
      break;
  }
  // The targets are chosen before Pack begins, so an unknown name ends rxpack without any output
  // having been checked.
  return Pack(line, ChooseTargets(line), words);
}

}  // namespace

int RxpackMain(int argc, char** argv, const AddressWords& words) {
  // Comes first so that the handlers are in place before a temporary file can exist.
  StopCleanlyOnSignals();
  try {
    // CheckedOutput wraps the status of whichever mode ran, so lost output turns a 0 into a
    // failure. It sits inside the try block, as building its message can throw too.
    return CheckedOutput(Run(argc, argv, words));
  } catch (...) {
    // Does not return, which is why nothing follows the catch block in a function that has to
    // return a status.
    FailOnException(std::current_exception());
  }
}

void FailOnException(std::exception_ptr failure) { Fail(1, WhatFailed(failure)); }

}  // namespace packer
