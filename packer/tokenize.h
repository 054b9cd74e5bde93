// Turns REXX source into the interpreter's tokenized image.
#ifndef TEMPUS_PACKER_TOKENIZE_H_
#define TEMPUS_PACKER_TOKENIZE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "reconcile.h"  // AddressWords

namespace packer {

// What Tokenize returns when it failed for a reason of its own, not the
// interpreter's.
const int kTokenizeFailed = 1 << 20;

// Translates |source| without running it, in two child processes whose
// heaps lie apart, and gives the image with the heap addresses that the
// interpreter stores in it set to 0, so that it depends on the program
// alone. A program the interpreter runs is taken whole, NUL bytes
// included, and one without clauses gives an image that does nothing.
//
// On a syntax error the interpreter's message has gone to standard error,
// and the result is its (non-zero) error code. When the two runs disagree
// in a way that is not a stored address, or the tokenizer cannot be run,
// the result is kTokenizeFailed and |failure| (if given) says why.
// Otherwise 0, with the image in |image|. |words| says what the stored
// addresses become: cleared, unless a test that shows they are never read
// keeps them or fills them with a value of its own.
int Tokenize(const std::string& source, const std::string& program_name, std::string* image,
             std::string* failure = nullptr, const AddressWords& words = AddressWords());

// From now on, tokenize with another machine's tokenizer: |command| runs
// it (its emulator, the tokenizer and their options; child_tokenize.h),
// and its image's words have |word_size| bytes in that byte order.
void UseTargetTokenizer(const std::vector<std::string>& command, int word_size,
                        bool big_endian);

// With another machine's tokenizer in use, the image of |source| that this
// machine's own interpreter makes, for reading its parse tree (whose
// layout is this machine's); otherwise, or when that fails, "".
std::string HostImageForScan(const std::string& source, const std::string& program_name);

}  // namespace packer

#endif  // TEMPUS_PACKER_TOKENIZE_H_
