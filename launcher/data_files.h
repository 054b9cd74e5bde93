// The data files bundled with the program, read as the files beside the
// packed file that they were packed as.
//
// The C library's opens and stats of exactly those paths are wrapped at
// link time (the interpreter's stream functions and RexxUtil call fopen,
// open, stat, access and realpath): when no real file of that name exists,
// a read-only open gets a memory file that holds the bundled bytes, and a
// stat or an access answers for it. A real file of that name always wins,
// so that a file edited (or written) beside the packed file is the one
// read. Opening one for writing writes the real file: for a change that
// keeps what is there ("r+", "a", O_RDWR without O_TRUNC) the bundled
// bytes are first copied to it, as the file beside would already hold
// them under regina.
#ifndef TEMPUS_LAUNCHER_DATA_FILES_H_
#define TEMPUS_LAUNCHER_DATA_FILES_H_

#include <cstdio>
#include <string>
#include <vector>

#include "beside_path.h"
#include "parts.h"

namespace launcher {

namespace data_files {

// Serves the data entries of |entries| from |file| (the packed file, kept
// open through a descriptor of its own), as files beside |own_path|.
void Serve(std::FILE* file, const std::vector<PartEntry>& entries, const std::string& own_path);

}  // namespace data_files

}  // namespace launcher

#endif  // TEMPUS_LAUNCHER_DATA_FILES_H_
