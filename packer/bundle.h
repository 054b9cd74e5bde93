// A program and the modules bundled with it, tokenized and checked:
// what rxpack writes into the launcher.
#ifndef TEMPUS_PACKER_BUNDLE_H_
#define TEMPUS_PACKER_BUNDLE_H_

#include <string>
#include <vector>

#include "inputs.h"  // DataFile
#include "module_search.h"
#include "parts.h"
#include "reconcile.h"  // AddressWords

namespace packer {

enum class SourcePolicy {
  kWhenNeeded,  // store a file's source when it calls SOURCELINE
  kAlways,
  kNever,
};

// What became of one file given: for rxpack --verbose.
struct Packed {
  std::string path;
  size_t source_size = 0, image_size = 0;
  bool source_stored = false;
};

struct Bundle {
  std::string image;        // the program's image
  std::vector<Part> parts;  // the program's name (and source) first
  std::vector<std::string> notes;     // lines for standard error
  std::vector<std::string> warnings;  // lines for standard error, after the notes
  std::vector<Packed> files;  // the program's first
  // Each name that a module found on the search path answers, with it.
  std::vector<std::pair<std::string, FoundModule>> found;
  std::vector<std::string> not_rexx;  // lines for -v: files found that stay commands
  std::vector<DataFile> data;  // in the order stored
};

// Reads and tokenizes |program| and each of |modules|; with |search|, also
// each file found there (module_search.h) for a name that no file answers,
// and so on for the calls of the files found. On failure returns false
// with the reason in |error| (the interpreter has already written its
// message about a syntax error to standard error). |words| as for
// Tokenize.
bool MakeBundle(const std::string& program, const std::vector<std::string>& modules,
                SourcePolicy policy, Bundle* bundle, std::string* error,
                const AddressWords& words = AddressWords(),
                const SearchPath* search = nullptr);

// Reads the files that each of |arguments| (--data FILE[=NAME]) names and
// adds them to |bundle| as data parts. Two files of one name are refused.
bool AddData(const std::vector<std::string>& arguments, Bundle* bundle, std::string* error);

}  // namespace packer

#endif  // TEMPUS_PACKER_BUNDLE_H_
