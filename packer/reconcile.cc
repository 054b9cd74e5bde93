#include "reconcile.h"

#include <algorithm>
#include <cstring>

namespace {

uint64_t WordAt(const std::string& s, size_t at) {
  uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(s[at + i]);
  return word;
}

}  // namespace

bool Reconcile(TokenizerRun* first, const TokenizerRun& second, const NulPlaceholders& nul,
               const AddressWords& words, std::string* failure) {
  std::string& a = first->image;
  const std::string& b = second.image;
  if (a.size() != b.size()) {
    *failure = "tokenizing it twice gave images of " + std::to_string(a.size()) + " and " +
               std::to_string(b.size()) + " bytes";
    return false;
  }
  const uint64_t delta = second.heap_base - first->heap_base;
  if (delta == 0) {
    *failure = "the two tokenizer runs got the same heap";
    return false;
  }
  // |a| is changed in place, each word only once it has been compared.
  const size_t kStretch = 4096;  // compared at once, then word by word
  for (size_t at = 0; at < a.size(); at += 8) {
    if (at % kStretch == 0 && at + kStretch <= a.size() &&
        std::memcmp(a.data() + at, b.data() + at, kStretch) == 0) {
      at += kStretch - 8;
      continue;
    }
    size_t end = std::min(at + 8, a.size());
    if (a.compare(at, end - at, b, at, end - at) == 0) continue;
    if (end - at == 8) {
      uint64_t x = WordAt(a, at), y = WordAt(b, at);
      if (x >= first->heap_base && x <= first->heap_base + first->heap_used && y - x == delta) {
        for (int i = 0; i < 8 && !words.keep; ++i)
          a[at + i] = static_cast<char>(words.fill >> 8 * i);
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
