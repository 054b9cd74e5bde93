// The launcher: runs the REXX program that is stored in its own file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "arguments.h"
#include "cmd_environment.h"
#include "image_reader.h"
#include "what_failed.h"
#include "library.h"
#include "modules.h"
#include "output_check.h"
#include "own_file.h"
#include "run_image.h"

namespace {

// Every failure of the launcher ends here: one line on standard output,
// the message's number as the status.
[[noreturn]] void Fail(int number) {
  const char* text = number == 4   ? "Cannot load exe, place exe in path"
                     : number == 2 ? "Cannot load REXX information"
                                   : "Cannot access REXX binary image";
  std::printf("Error %d:  %s\n", number, text);
  std::exit(number);
}

// Output the program wrote that never arrived (a full disk, a closed pipe
// with SIGPIPE ignored) is a failure too, as for any standard tool.
int CheckedOutput(int status, const std::string& program_name) {
  int error = 0;
  if (StandardOutputArrived(&error)) return status;
  std::fprintf(stderr, "%s: error writing standard output: %s\n",
               program_name.empty() ? "rxlaunch" : program_name.c_str(),
               error ? std::strerror(error) : "write failed");
  return status != 0 ? status : 1;
}

int Run(int argc, char** argv) {
  ArgumentString arguments = JoinArguments(argc, argv);
  std::string program_name = argc > 0 && argv[0] ? argv[0] : "";

  RealSystem system;
  OwnFile own;
  if (!OpenOwnFile(&system, program_name, &own)) Fail(4);
  if (own.status == ReadStatus::kNoHeader) Fail(2);
  if (own.status != ReadStatus::kOk) Fail(3);
  StoredParts parts;
  if (!LoadStoredParts(own.file, own.packed, &parts)) Fail(3);
  if (!parts.has_modules) std::fclose(own.file);  // else modules are read when called

  RegisterCmdEnvironment();
  rexxutil::Install();
  int exit_status = RunImage(arguments, own.path, own.packed.image, parts.program_source);
  return CheckedOutput(exit_status, program_name);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (...) {  // the arguments or the image too large to hold, or worse
    std::fprintf(stderr, "%s: %s\n", argc > 0 && argv[0] ? argv[0] : "rxlaunch",
                 WhatFailed(std::current_exception()).c_str());
    return 1;
  }
}
