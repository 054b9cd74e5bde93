// Where regina finds the file of an external routine, looked up at pack
// time, so that the modules a program calls are bundled without being
// named.
#ifndef TEMPUS_PACKER_MODULE_SEARCH_H_
#define TEMPUS_PACKER_MODULE_SEARCH_H_

#include <functional>
#include <string>
#include <vector>

namespace packer {

// The folders searched, in this order: each -I DIR, then those of
// REGINA_MACROS, then the program's folder (where regina looks in the
// current directory), then those of PATH. Lists are split at ':', an
// empty entry meaning ".".
struct SearchPath {
  std::vector<std::string> includes;
  std::string macros, program_folder, path;
  std::string suffixes;  // REGINA_SUFFIXES: more extensions, tried first
};

struct FoundModule {
  std::string path;  // empty: found nowhere
  std::string where;  // "-I", "REGINA_MACROS", "the program's folder" or "PATH"
};

// The file that regina would run for a call of |name| (as the interpreter
// looks it up: a symbol's name in upper case): in every folder but those
// of PATH the name itself, then the name with each extension (those of
// |suffixes|, then .rexx, .rex, .cmd and .rx); in PATH's only the name
// with an extension. A name that ends in one of the extensions is tried
// as it stands only; one with a '/' is not searched. |is_file| tells a
// regular file.
FoundModule FindModule(const std::string& name, const SearchPath& search,
                       const std::function<bool(const std::string&)>& is_file);

// Whether a file that opens with |head| is taken as a REXX program: not an
// ELF executable, and not a script whose "#!" line names another
// interpreter than rexx or regina.
bool LooksLikeRexx(const std::string& head);

}  // namespace packer

#endif  // TEMPUS_PACKER_MODULE_SEARCH_H_
