// The files rxpack reads and the file it writes, checked before use.
#ifndef TEMPUS_PACKER_INPUTS_H_
#define TEMPUS_PACKER_INPUTS_H_

#include <cstddef>
#include <string>
#include <vector>

namespace packer {

// Reads all of |path|, which must be a regular file; "-" reads standard
// input, which may be anything (a pipe, a terminal, a file). Never blocks
// on opening: a FIFO or device is refused, not waited on. On failure
// returns false with the reason in |error| ("is a directory", "is a FIFO
// or pipe, not a regular file", "out of memory ...", or the system's word).
bool ReadInput(const std::string& path, std::string* contents, std::string* error);

// Opens |path| for reading when it is a regular file, without blocking on
// a FIFO or device; the descriptor, or -1 with the reason in |error|.
int OpenRegularFile(const std::string& path, std::string* error);

// How an input is named in messages: "standard input" for "-".
std::string InputName(const std::string& path);

// Whether |path| may be written as the output: it must not exist, or be a
// regular file or a symbolic link (which the new file replaces, as any
// rename does). A directory, a device, a FIFO or a socket is refused, and
// so is a name that ends in '/'.
bool CheckOutput(const std::string& path, std::string* error);

// The template for mkstemp of the temporary file written beside |path|:
// the same directory, and a last part no longer than |path|'s own (or 14
// bytes, when that is longer), so that any name the file system takes for
// the output works for the temporary file too.
std::string TemporaryTemplate(const std::string& path);

// A data file to bundle: the file read, and the path the packed program
// reads it by, relative to the packed file's folder.
struct DataFile {
  std::string path, name;
  size_t size = 0;  // once read
};

// The files that one --data argument names: FILE or FILE=NAME (a FILE
// whose whole name holds "=" is taken as it stands), NAME by default
// FILE's path as given; a directory gives every file below it, in name
// order, under NAME/ its path inside. NAME must be relative, and is kept
// without "./" and repeated slashes. False with the reason in |error|.
bool CollectData(const std::string& argument, std::vector<DataFile>* files, std::string* error);

}  // namespace packer

#endif  // TEMPUS_PACKER_INPUTS_H_
