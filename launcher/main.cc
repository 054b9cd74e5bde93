// The launcher: runs the REXX program that is stored in its own file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "arguments.h"
#include "cmd_environment.h"
#include "image_reader.h"
#include "modules.h"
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

}  // namespace

int main(int argc, char** argv) {
  ArgumentString arguments = JoinArguments(argc, argv);
  std::string program_name = argc > 0 && argv[0] ? argv[0] : "";

  RealSystem system;
  std::FILE* file = OpenOwnFile(&system, program_name);
  if (!file) Fail(4);
  PackedImage packed;
  ReadStatus status = ReadPackedImage(file, &packed);
  if (status == ReadStatus::kNoHeader) Fail(2);
  if (status != ReadStatus::kOk) Fail(3);
  StoredParts parts;
  if (!LoadStoredParts(file, packed, &parts)) Fail(3);
  if (!parts.has_modules) std::fclose(file);  // else modules are read when called

  RegisterCmdEnvironment();
  return RunImage(arguments, program_name, packed.image, parts.program_source);
}
