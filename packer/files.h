// Writing the packed file, where rxpack itself lives, and what a path is.
#ifndef TEMPUS_PACKER_FILES_H_
#define TEMPUS_PACKER_FILES_H_

#include <string>

namespace packer {

// Writes |contents| to a temporary file beside |path| and renames it into
// place, so that |path| is either the old file or the complete new one.
bool WriteExecutable(const std::string& path, const std::string& contents);

// True when writing |output| would replace the file that |input| names
// (the same file, by whatever path; a symbolic link as |output| is itself
// replaced, so it replaces nothing it points to). "-" is no file.
bool ReplacesInput(const std::string& input, const std::string& output);

// The directory of the running program, with a trailing '/', or "".
std::string OwnDirectory();

// Whether |path| names a regular file (through links), and one this
// process may run.
bool IsFile(const std::string& path);
bool IsExecutable(const std::string& path);

}  // namespace packer

#endif  // TEMPUS_PACKER_FILES_H_
