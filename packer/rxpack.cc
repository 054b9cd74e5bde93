// rxpack: packs a REXX program into a copy of the launcher, so that it
// runs as one self-contained executable.
#include "rxpack.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bundle.h"
#include "command_line.h"
#include "files.h"
#include "image_writer.h"
#include "info.h"
#include "inputs.h"
#include "names.h"
#include "output_policy.h"
#include "parts.h"
#include "signals.h"
#include "static_stub.h"
#include "stub_mark.h"
#include "targets.h"
#include "tokenize.h"
#include "what_failed.h"

#ifndef TEMPUS_VERSION
#define TEMPUS_VERSION "unknown"
#endif
#ifndef TEMPUS_STUB_FROM_BIN
// Handed to the targets functions along with OwnDirectory(): the path from rxpack's own directory
// to the installed stub.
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
    "architecture (amd64, arm64, armel, armhf, i386, mips64el, mipsel, ppc64el,\n"
    "s390x; those whose interpreter reads another image layout than this\n"
    "machine's are tokenized by their own, under qemu-user); --list-targets\n"
    "shows those whose stub is installed. -v (--verbose) says what was packed, one line per\n"
    "file. --info shows what a packed file holds; --source writes the stored\n"
    "source of its program, or of the file NAME, to standard output.\n"
    "PROGRAM - reads the program from standard input (then -o is needed).\n";

// Every failure ends here: one line on standard error, the temporary file
// removed if one is being written, then |status|.
[[noreturn]] void Fail(int status, const std::string& message) {
  // std::exit does not run the destructors of local objects, so the temporary file has to be
  // removed here. Standard output is flushed before the message is written, so that lines already
  // printed come ahead of it when both streams go to the same place.
  RemovePendingTemporary();
  std::fflush(stdout);
  std::fprintf(stderr, "rxpack: %s\n", message.c_str());
  std::exit(status);
}

// Status 2 sets a wrong command line apart from the other failures, which end with 1.
[[noreturn]] void UsageError(const std::string& message) {
  Fail(2, message + " (see rxpack --help)");
}

std::string SystemError() { return std::strerror(errno); }

// What rxpack wrote on standard output must have arrived, as for any tool
// (a full disk, a closed pipe with SIGPIPE ignored).
int CheckedOutput(int status) {
  // ferror may report a write that failed earlier, in which case fflush need not set errno.
  // Clearing it first keeps a stale value out of the message, which then falls back to "write
  // failed".
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    Fail(1, "error writing standard output: " +
                (errno ? SystemError() : std::string("write failed")));
  return status;
}

// stat follows symbolic links, so a link to a regular file counts as one; when stat fails, for
// whatever reason, the answer is false.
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
  UsageError("unknown target " + Quoted(name) + "; " + InstalledTargets());
}

// The stub of |target| that rxpack finds by itself.
std::string DefaultLauncher(const targets::Target& target) {
  std::string stub = StubPath(target);
  // The host is recognised by the address of its object, so a Target has to be passed by
  // reference: a copy would not match. A missing stub for the host is let through here, and Pack
  // reports it when ReadInput fails, with a hint at --launcher.
  if (&target != &targets::Host() && !IsFile(stub))
    Fail(1, std::string("no stub for target ") + target.name + " is installed (" + Printable(stub) +
                "); " + InstalledTargets());
  return stub;
}

bool IsExecutable(const std::string& path) {
  return IsFile(path) && access(path.c_str(), X_OK) == 0;
}

// The fallback serves only when PATH is unset; a PATH that is set but empty is passed on as it is.
std::string SearchPath() {
  const char* path = std::getenv("PATH");
  return path ? path : "/usr/bin:/bin";
}

// With no stub at all (a copy of rxpack alone), says so instead of
// listing nothing: the missing stub's message sends the user here.
int ListTargets() {
  bool any = false;
  for (const targets::Target& target : targets::All()) {
    std::string stub = StubPath(target);
    if (!IsFile(stub)) continue;
    any = true;
    std::printf("%-8s %s", target.name, stub.c_str());
    // A target with the host's layout needs no emulator. For the others a missing emulator is
    // noted, but the target stays in the list because its stub is there.
    if (!targets::SharesHostLayout(target))
      std::printf("  (tokenized under qemu-%s%s)", target.processor,
                  targets::FindEmulator(target, SearchPath(), IsExecutable).empty()
                      ? ", which is not installed" : "");
    std::printf("\n");
  }
  if (!any)
    Fail(1, std::string("no stub is installed for any target (the ") + targets::Host().name +
                " one would be " + Quoted(StubPath(targets::Host())) +
                "); name one with --launcher FILE");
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
                Printable(tokenizer) + ")");
  // The word size goes over in bytes, so a 32-bit target gives 4. Together with the byte order it
  // is what a WordShape describes.
  UseTargetTokenizer({emulator, tokenizer}, target.bits / 8, target.big_endian);
}

// Found by tokenizing a one-clause program and reading the version from the resulting image. When
// that fails the string is empty, and --version prints empty parentheses rather than an error.
std::string InterpreterVersion() {
  std::string image;
  return Tokenize("nop\n", "rxpack", &image) == 0 ? ImageVersion(image) : "";
}

// Entry 0 of |bundle.files| is taken as the program and the rest as modules. The packed size is
// given on the program's line only, since all the files go into the one output. The lines go to
// standard error, as the other messages do.
void Report(const Bundle& bundle, const CommandLine& line, const targets::Target& target,
            size_t packed_size) {
  for (size_t i = 0; i < bundle.files.size(); ++i) {
    const Packed& file = bundle.files[i];
    std::string sizes = std::to_string(file.source_size) + " bytes of source, a " +
                        std::to_string(file.image_size) + "-byte image; stored: image" +
                        (file.source_stored ? " and source" : " only");
    std::string what = i == 0 ? "program " + InputName(file.path)
                              : "module " + InputName(file.path) + " (" + Printable(CallName(file.path)) + ")";
    std::string into = Quoted(line.output);
    if (i == 0) into += " (" + std::to_string(packed_size) + " bytes)";
    std::fprintf(stderr, "rxpack: packed %s for %s into %s: %s\n", what.c_str(), target.name,
                 into.c_str(), sizes.c_str());
  }
}

// The output is checked first, before the work of tokenizing. The sources are then bundled, the
// stub is read and checked, and the executable is put together in memory. WriteExecutable comes
// last, so a failure in an earlier step ends the run before this function has touched an existing
// output.
int Pack(const CommandLine& line, const targets::Target& target, const AddressWords& words) {
  const std::string& output = line.output;
  std::string stub, packed, error;
  Bundle bundle;
  // An output the user did not name (a directory of the program's name,
  // say) is refused with the way round it.
  auto refuse_output = [&](const std::string& why) {
    Fail(1, "cannot write " + Quoted(output) + ": " + why +
                (line.output_given ? "" : " (the default output: name another with -o OUTPUT)"));
  };
  if (!CheckOutput(output, &error)) refuse_output(error);
  // Index 0 stands for the program and i for module i - 1, hence the <=: with two modules i runs
  // through 0, 1 and 2. An input that is also the output is refused even with --force.
  for (size_t i = 0; i <= line.modules.size(); ++i) {
    const std::string& input = i == 0 ? line.program : line.modules[i - 1];
    if (ReplacesInput(input, output))
      refuse_output(std::string("it is ") + (i == 0 ? "the program " : "the module ") +
                    Quoted(input) + ", which it would replace");
  }
  // --force turns off this test alone; the two above have already been passed.
  if (!line.force && !MayReplace(output, &error)) refuse_output(error);
  std::string launcher = line.launcher.empty() ? DefaultLauncher(target) : line.launcher;
  if (!MakeBundle(line.program, line.modules, line.policy, &bundle, &error, words))
    Fail(1, error);
  if (!ReadInput(launcher, &stub, &error))
    Fail(1, "cannot read launcher " + Quoted(launcher) + ": " + error +
                (line.launcher.empty()
                     ? " (name a stub with --launcher FILE; rxpack --list-targets shows the "
                       "installed ones)"
                     : ""));
  // By name, not only by ELF machine, which armel and armhf share.
  std::string built_for = stub::MachineName(stub);
  // An empty name says nothing about the target, so such a stub goes on to PackExecutable, which
  // is given the target's machine number. A stub that names armhf is stopped here when the target
  // is armel, though the machine number would not tell them apart.
  if (!built_for.empty() && built_for != target.name)
    Fail(1, "cannot use launcher " + Quoted(launcher) + ": it is a stub for " + built_for +
                ", not for " + target.name +
                (targets::Find(built_for) ? " (pack with --target " + built_for + ")" : ""));
  // AddParts works on the file that PackExecutable has put in |packed|, so the order matters. The
  // || stops at the first failure, and |error| then holds the reason for that one.
  if (!PackExecutable(stub, bundle.image, target.machine, &packed, &error) ||
      !AddParts(bundle.parts, &packed, &error)) {
    std::string machine = stub::MachineName(stub);
    if (targets::Find(machine) && machine != target.name)
      error += " (pack with --target " + machine + ")";
    Fail(1, "cannot use launcher " + Quoted(launcher) + ": " + error);
  }
  // The reason is worked out in any build, but it stops the run only where TEMPUS_STATIC_STUBS is
  // nonzero.
  if (std::string why = NotStaticReason(stub); TEMPUS_STATIC_STUBS && !why.empty())
    Fail(1, "cannot use launcher " + Quoted(launcher) + ": " + why);
  if (!WriteExecutable(output, packed))
    Fail(1, "cannot write " + Quoted(output) + ": " + SystemError());
  // Notes appear with or without -v, but only once the output is written, so a run that fails
  // shows none of them.
  for (const std::string& note : bundle.notes) std::fprintf(stderr, "rxpack: %s\n", note.c_str());
  if (line.verbose) Report(bundle, line, target, packed.size());
  return 0;
}

int Info(const std::string& path) {
  std::string error;
  InfoResult result = ShowInfo(path, stdout, &error);
  if (result == InfoResult::kFailed) Fail(1, error);
  // A result other than kMatches gives status 1 as a failure does, but without an error line from
  // here, so a script can test the status alone.
  return result == InfoResult::kMatches ? 0 : 1;
}

int Source(const std::string& path, const std::string& name) {
  std::string error;
  if (!WriteSource(path, name, stdout, &error)) Fail(1, error);
  return 0;
}

int Run(int argc, char** argv, const AddressWords& words) {
  CommandLine line;
  std::string error;
  // InstalledTargets is passed as a function, not as its result, so the stubs are looked up only
  // if the parser calls it.
  if (!ParseCommandLine(argc, argv, InstalledTargets, &line, &error)) UsageError(error);
  switch (line.mode) {
    case CommandLine::kHelp:
      std::fputs(kUsage, stdout);
      return 0;
    case CommandLine::kVersion:
      std::printf("rxpack %s (%s)\n", TEMPUS_VERSION, InterpreterVersion().c_str());
      return 0;
    case CommandLine::kListTargets:
      return ListTargets();
    case CommandLine::kInfo:
      return Info(line.file);
    case CommandLine::kSource:
      return Source(line.file, line.name);
    case CommandLine::kPack:
      break;
  }
  const targets::Target& target = ChooseTarget(line.target_given, line.target);
  // This has to come before Pack, where MakeBundle builds the images. It also means that a missing
  // emulator or tokenizer ends the run before the output is even checked.
  ChooseTokenizer(target);
  return Pack(line, target, words);
}

}  // namespace

// Signal handling is set up first so that it covers the whole run. CheckedOutput sees the status
// of every mode that returns, so a listing that could not be written turns 0 into a failure. The
// catch sends any exception through Fail, which removes the temporary file and exits; without it
// the exception would end in std::terminate. Fail does not return, so no value is needed after the
// catch.
int RxpackMain(int argc, char** argv, const AddressWords& words) {
  StopCleanlyOnSignals();
  try {
    return CheckedOutput(Run(argc, argv, words));
  } catch (...) {
    FailOnException(std::current_exception());
  }
}

// An exception thus ends as other failures do, with one line on standard error and status 1.
void FailOnException(std::exception_ptr failure) { Fail(1, WhatFailed(failure)); }
