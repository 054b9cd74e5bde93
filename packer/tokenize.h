// Turns REXX source into the interpreter's tokenized image.
#ifndef TEMPUS_PACKER_TOKENIZE_H_
#define TEMPUS_PACKER_TOKENIZE_H_

#include <cstdint>
#include <string>
#include <vector>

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
// Otherwise 0, with the image in |image|.
int Tokenize(const std::string& source, const std::string& program_name, std::string* image,
             std::string* failure = nullptr);

// From now on, tokenize with another machine's tokenizer: |command| runs
// it (its emulator, the tokenizer and their options; child_tokenize.h),
// and its image's words have |word_size| bytes in that byte order.
void UseTargetTokenizer(const std::vector<std::string>& command, int word_size,
                        bool big_endian);

// For tests that show that the cleared words are never read: from now on,
// leave the addresses as the first run wrote them (|keep|), or set them to
// |fill|.
void SetAddressWordsForTests(bool keep, uint64_t fill);

// The interpreter's version text as an image records it, or "".
std::string ImageVersion(const std::string& image);

#endif  // TEMPUS_PACKER_TOKENIZE_H_
