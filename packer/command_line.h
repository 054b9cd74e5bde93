// rxpack's command line, read as GNU tools read theirs (getopt_long):
// options and file names in any order, --name=VALUE and -oVALUE, unique
// prefixes of long options, -- before a file whose name starts with -.
#ifndef TEMPUS_PACKER_COMMAND_LINE_H_
#define TEMPUS_PACKER_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "bundle.h"  // SourcePolicy

struct CommandLine {
  enum Mode { kPack, kInfo, kSource, kListTargets, kHelp, kVersion } mode = kPack;

  // kPack. |output| is the default one when none was given.
  std::string program, output, launcher, target;
  std::vector<std::string> modules;
  bool output_given = false, target_given = false;
  SourcePolicy policy = SourcePolicy::kWhenNeeded;
  bool force = false, verbose = false;

  // kInfo and kSource: the packed file; kSource: the part's name, or "".
  std::string file, name;
};

// Reads |argv|; false with a usage error in |error|. |installed_targets|
// gives the text that a missing --target value is answered with.
bool ParseCommandLine(int argc, char** argv, std::string (*installed_targets)(),
                      CommandLine* line, std::string* error);

// The output rxpack writes when none is given: the program's name without
// its directory and extension, in the current directory.
std::string DefaultOutput(const std::string& program);

#endif  // TEMPUS_PACKER_COMMAND_LINE_H_
