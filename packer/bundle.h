// A program and the modules bundled with it, tokenized and checked:
// what rxpack writes into the launcher.
#ifndef TEMPUS_PACKER_BUNDLE_H_
#define TEMPUS_PACKER_BUNDLE_H_

#include <string>
#include <vector>

#include "parts.h"
#include "reconcile.h"  // AddressWords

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
  std::vector<std::string> notes;  // lines for standard error
  std::vector<Packed> files;  // the program's first
};

// Reads and tokenizes |program| and each of |modules|. On failure returns
// false with the reason in |error| (the interpreter has already written
// its message about a syntax error to standard error). |words| as for
// Tokenize.
bool MakeBundle(const std::string& program, const std::vector<std::string>& modules,
                SourcePolicy policy, Bundle* bundle, std::string* error,
                const AddressWords& words = AddressWords());

#endif  // TEMPUS_PACKER_BUNDLE_H_
