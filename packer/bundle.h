// A program and the modules bundled with it, tokenized and checked:
// what rxpack writes into the launcher.
#ifndef TEMPUS_PACKER_BUNDLE_H_
#define TEMPUS_PACKER_BUNDLE_H_

#include <string>
#include <vector>

#include "parts.h"

enum class SourcePolicy {
  kWhenNeeded,  // store a file's source when it calls SOURCELINE
  kAlways,
  kNever,
};

struct Bundle {
  std::string image;        // the program's image
  std::vector<Part> parts;  // empty for a lone program without source
  std::vector<std::string> notes;  // lines for standard error
};

// Reads and tokenizes |program| and each of |modules|. On failure returns
// false with the reason in |error| (the interpreter has already written
// its message about a syntax error to standard error).
bool MakeBundle(const std::string& program, const std::vector<std::string>& modules,
                SourcePolicy policy, Bundle* bundle, std::string* error);

#endif  // TEMPUS_PACKER_BUNDLE_H_
