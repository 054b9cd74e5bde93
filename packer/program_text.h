// What the packer does to a program's text before the interpreter's
// tokenizer sees it, for the two kinds of program that tokenizer cannot take
// as they are: one with a NUL byte (it reads only up to the first) and one
// without clauses (it crashes).
#ifndef TEMPUS_PACKER_PROGRAM_TEXT_H_
#define TEMPUS_PACKER_PROGRAM_TEXT_H_

#include <string>

namespace packer {

// A NUL byte is tokenized twice, as two different control characters that
// the program does not hold: like NUL, each is an error outside a string or
// a comment, and a plain byte within one. Where the two images then differ
// by those two bytes, the image holds the NUL.
struct NulPlaceholders {
  bool used = false;
  char first = 0, second = 0;
};

// |first| and |second| are |source| with each NUL byte replaced by the
// placeholders chosen in |nul|; both are |source| when it holds no NUL.
// False when no two control characters are left for it.
bool ReplaceNuls(const std::string& source, std::string* first, std::string* second,
                 NulPlaceholders* nul);

// The interpreter's messages about the first text, as they read for the
// program itself.
std::string RestoreNuls(const std::string& messages, const NulPlaceholders& nul);

// True when |source| has no clause: it holds nothing but blanks, line ends,
// semicolons, commas and comments, after a first line that starts with "#!",
// and before an end-of-file mark (^Z) alone on the last line.
bool HasNoClauses(const std::string& source);

// Adds a clause that does nothing (NOP) on a line of its own, so that the
// tokenizer has a clause to take; the program still does nothing.
void AddEmptyClause(std::string* source);

}  // namespace packer

#endif  // TEMPUS_PACKER_PROGRAM_TEXT_H_
