// rxpack's command line, read as GNU tools read theirs (getopt_long):
// options and file names in any order, --name=VALUE and -oVALUE, unique
// prefixes of long options, -- before a file whose name starts with -.
#ifndef TEMPUS_PACKER_COMMAND_LINE_H_
#define TEMPUS_PACKER_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "bundle.h"  // SourcePolicy

namespace packer {

struct CommandLine {
  enum Mode { kPack, kInfo, kSource, kDataOut, kListTargets, kHelp, kVersion } mode = kPack;

  // kPack. |output| is the default one when none was given. |targets|:
  // the names given to --target, split at commas, each once, in order
  // ("all" among them, for the caller to expand).
  std::string program, output, launcher;
  std::vector<std::string> modules, targets;
  bool output_given = false, target_given = false;
  // kPack, kInfo and kListTargets: --emulator's program, or "".
  std::string emulator;
  SourcePolicy policy = SourcePolicy::kWhenNeeded;
  bool force = false, verbose = false;
  std::vector<std::string> data;      // each --data FILE[=NAME], as given
  std::vector<std::string> includes;  // each -I DIR, searched first
  bool search = true;                 // look for the modules that calls name
  bool strict = false;                // a warning is an error
  // The environment the program starts in (--address), in upper case;
  // empty: SYSTEM, as regina starts a program.
  std::string address;

  // kInfo, kSource and kDataOut: the packed file; kSource: the part's name,
  // or ""; kDataOut: the data file's name.
  std::string file, name;
};

// Reads |argv|; false with a usage error in |error|. |installed_targets|
// gives the text that a missing --target value is answered with.
bool ParseCommandLine(int argc, char** argv, std::string (*installed_targets)(),
                      CommandLine* line, std::string* error);

// The output rxpack writes when none is given: the program's name without
// its directory and extension, in the current directory.
std::string DefaultOutput(const std::string& program);

// Whether |line| writes into a directory, not one file: with more than one
// target, or an output that ends in '/'. Then OutputDirectory() is it
// ("" for the current directory).
bool WritesDirectory(const CommandLine& line, size_t targets);
std::string OutputDirectory(const CommandLine& line);

// The file written for the target |name|: in a directory, the program's
// name and "-NAME" (hello-armhf); otherwise the output given, or, by
// default, the program's name, with "-NAME" for a target other than the
// |host| one (so that packing for another machine never replaces the
// host's file).
std::string OutputFor(const CommandLine& line, size_t targets, const std::string& name,
                      bool host);

}  // namespace packer

#endif  // TEMPUS_PACKER_COMMAND_LINE_H_
