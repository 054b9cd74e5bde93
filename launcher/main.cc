// The launcher: runs the REXX program that is stored in its own file.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "arguments.h"
#include "cmd_environment.h"
#include "data_files.h"
#include "heap_growth.h"
#include "image_reader.h"
#include "what_failed.h"
#include "library.h"
#include "modules.h"
#include "output_check.h"
#include "own_file.h"
#include "report.h"
#include "start.h"
#include "run_image.h"

namespace launcher {

namespace {

// Output the program wrote that never arrived (a full disk, a closed pipe
// with SIGPIPE ignored) is a failure too, as for any standard tool.
int CheckedOutput(int status) {
  int error = 0;
  if (StandardOutputArrived(&error)) return status;
  report::Message(std::string("error writing standard output: ") +
                  (error ? std::strerror(error) : "write failed"));
  return status != 0 ? status : 1;
}

// Why the launcher could not read its own file, when the system said why
// (a file that may be run but not read, mode 711, run by another user).
std::string WhyNotOpened(const OwnFile& own) {
  if (!own.open_error) return "";
  return std::string("cannot read the file it runs from: ") + std::strerror(own.open_error) +
         (own.open_error == EACCES ? " (it may be run but not read)" : "");
}

int Run(int argc, char** argv) {
  ArgumentString arguments = JoinArguments(argc, argv);
  std::string program_name = argc > 0 && argv[0] ? argv[0] : "";

  RealSystem system;
  OwnFile own;
  if (!OpenOwnFile(&system, program_name, &own)) report::CannotLoad(4, WhyNotOpened(own));
  if (own.status == ReadStatus::kNoHeader) report::CannotLoad(2);
  if (own.status != ReadStatus::kOk) report::CannotLoad(3);
  StoredParts parts;
  if (!LoadStoredParts(own.file, own.packed, own.path, &parts)) report::CannotLoad(3);
  data_files::Serve(own.file, own.packed.entries, own.path);
  if (!parts.has_modules) std::fclose(own.file);  // else modules are read when called

  // The program starts where regina starts one, in SYSTEM, unless it was
  // packed to start in another; CMD is then the launcher's own.
  if (parts.address == kEnvironmentName) RegisterCmdEnvironment();
  rexxutil::Install();
  int exit_status = RunImage(arguments, own.path, &own.packed.image, parts.program_source,
                             !parts.has_modules, parts.address);
  return CheckedOutput(exit_status);
}

// An exception that reaches the launcher's outermost frame, or the base of
// the nested starts' stack: one line saying what failed, status 1.
[[noreturn]] void ExceptionEnds() {
  report::Message(WhatFailed(std::current_exception()));
  report::Leave(1);
}

}  // namespace

}  // namespace launcher

int main(int argc, char** argv) {
  launcher::PrepareHeap();
  report::SetProgramName(argc > 0 && argv[0] ? argv[0] : "");
  interp::OnStackFull(report::Leave);
  interp::OnException(launcher::ExceptionEnds);
  try {
    return launcher::Run(argc, argv);
  } catch (...) {  // the arguments or the image too large to hold, or worse
    launcher::ExceptionEnds();
  }
}
