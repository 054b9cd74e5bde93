/*
 * Compares two images word by word and rewrites the first in place. Equal stretches are skipped, a
 * differing whole word is tried as a heap address, and what remains is tried byte by byte as a NUL
 * placeholder. After a failure the first image may already be partly rewritten.
 */
#include "reconcile.h"

#include <algorithm>
#include <cstring>

namespace packer {

namespace {

// The byte of a word of |shape| that holds its bits from 8 * |i| up.
size_t ByteOf(const WordShape& shape, int i) {
  return static_cast<size_t>(shape.big_endian ? shape.size - 1 - i : i);
}

uint64_t WordAt(const std::string& s, size_t at, const WordShape& shape) {
  uint64_t word = 0;
  for (int i = shape.size - 1; i >= 0; --i)
    word = word << 8 | static_cast<unsigned char>(s[at + ByteOf(shape, i)]);
  return word;
}

}  // namespace

bool Reconcile(TokenizerRun* first, const TokenizerRun& second, const NulPlaceholders& nul,
               const AddressWords& words, std::string* failure, const WordShape& shape) {
  std::string& a = first->image;
  const std::string& b = second.image;
  if (a.size() != b.size()) {
    *failure = "tokenizing it twice gave images of " + std::to_string(a.size()) + " and " +
               std::to_string(b.size()) + " bytes";
    return false;
  }
  const size_t step = static_cast<size_t>(shape.size);
  // Shifting a 64-bit one by 64 is undefined, so 8-byte words get their own case; 4-byte words
  // give 0xFFFFFFFF.
  const uint64_t mask = step == 8 ? ~uint64_t{0} : (uint64_t{1} << 8 * step) - 1;
  const uint64_t delta = (second.heap_base - first->heap_base) & mask;
  if (delta == 0) {
    *failure = "the two tokenizer runs got the same heap";
    return false;
  }
  // |a| is changed in place, each word only once it has been compared.
  const size_t kStretch = 4096;  // compared at once, then word by word
  for (size_t at = 0; at < a.size(); at += step) {
    if (at % kStretch == 0 && at + kStretch <= a.size() &&
        std::memcmp(a.data() + at, b.data() + at, kStretch) == 0) {
      // The loop adds the last step itself, so |at| lands on the next stretch.
      at += kStretch - step;
      continue;
    }
    size_t end = std::min(at + step, a.size());
    if (a.compare(at, end - at, b, at, end - at) == 0) continue;
    if (end - at == step) {
      uint64_t x = WordAt(a, at, shape), y = WordAt(b, at, shape);
      // The heap's end counts as inside, as a pointer just past the last block may be stored. The
      // distance is taken modulo the word size.
      if (x >= first->heap_base && x <= first->heap_base + first->heap_used &&
          ((y - x) & mask) == delta) {
        // With |keep| the loop does not run, and the first run's address stays.
        for (int i = 0; i < shape.size && !words.keep; ++i)
          a[at + ByteOf(shape, i)] = static_cast<char>(words.fill >> 8 * i);
        continue;
      }
    }
    for (size_t i = at; i < end; ++i) {
      if (a[i] == b[i]) continue;
      if (nul.used && a[i] == nul.first && b[i] == nul.second) {
        a[i] = '\0';
        continue;
      }
      *failure = "tokenizing it twice gave images that differ at byte " + std::to_string(i) +
                 ", which is not a stored heap address";
      return false;
    }
  }
  return true;
}

}  // namespace packer
