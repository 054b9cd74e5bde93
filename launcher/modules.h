// The modules bundled with the program: an external call of a module's
// name runs the module's image through a nested start of the interpreter,
// as the interpreter would run the same file found on its search path.
#ifndef TEMPUS_LAUNCHER_MODULES_H_
#define TEMPUS_LAUNCHER_MODULES_H_

#define INCL_RXSYSEXIT
#define INCL_RXFUNC
#include <rexxsaa.h>

#include <cstdio>
#include <string>
#include <vector>

#include "image_reader.h"

namespace launcher {

// What the packed file stores beside the program's image.
struct StoredParts {
  std::string program_source;  // empty when not stored
  bool has_modules = false;
  std::string address = "SYSTEM";  // the environment the program starts in
};

// Takes the part table that |packed| read and the program's source.
// With modules, keeps |file| open to read each module's image when it is
// first called, and makes the program's own name callable too. False when
// the table or the source is damaged.
// |own_path| is the packed file's absolute path: PARSE SOURCE in a module
// names the file of the module's name in its folder.
bool LoadStoredParts(std::FILE* file, const PackedFile& packed, const std::string& own_path,
                     StoredParts* parts);

// Runs |image| (with |source| beside it, when not empty) once, in
// |environment| (a nested start: in its caller's current one). The call
// type and name are what PARSE SOURCE shows.
// Returns RexxStart's status and fills |return_code| and |result|.
APIRET StartImage(LONG argc, PRXSTRING argv, const std::string& name, const std::string& source,
                  const char* image, size_t image_size, const char* environment,
                  LONG call_type, PSHORT return_code, PRXSTRING result,
                  const std::string& routine = "");

}  // namespace launcher

#endif  // TEMPUS_LAUNCHER_MODULES_H_
