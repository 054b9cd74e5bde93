// Makes one image of a program out of two tokenizer runs whose heaps lay
// apart, with what differs between them accounted for.
#ifndef TEMPUS_PACKER_RECONCILE_H_
#define TEMPUS_PACKER_RECONCILE_H_

#include <cstdint>
#include <string>

#include "child_tokenize.h"
#include "program_text.h"

namespace packer {

// The machine words of the image's tokenizer: 4 or 8 bytes, in its byte
// order (by default the machine rxpack runs on).
struct WordShape {
  int size = sizeof(void*);
  bool big_endian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;
};

// What a word that holds a heap address becomes.
struct AddressWords {
  bool keep = false;   // left as the first run wrote it (tests only)
  uint64_t fill = 0;   // otherwise this value
};

// Takes |second| as a witness of |first|: a whole word of |shape|, aligned in
// the image, that holds an address inside the first run's heap and, in the
// second image, that address moved by exactly the distance between the two
// heaps, is a stored heap address, and becomes |words|; a byte that holds
// the two placeholders of a NUL byte is that NUL. Any other difference, or
// images of different lengths, is a failure that |failure| describes.
// On success |first|'s image is the result.
bool Reconcile(TokenizerRun* first, const TokenizerRun& second, const NulPlaceholders& nul,
               const AddressWords& words, std::string* failure,
               const WordShape& shape = WordShape());

}  // namespace packer

#endif  // TEMPUS_PACKER_RECONCILE_H_
