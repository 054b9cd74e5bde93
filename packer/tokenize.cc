#include "tokenize.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "child_tokenize.h"
#include "program_text.h"

namespace {

// The second run's heap lies this far above the first's. Its bytes of 0x30
// keep a stored address apart from a placeholder for a NUL byte, which
// differs between the runs by 1 in a byte.
const uint64_t kHeapDelta = 0x303030;

// What a cleared word becomes (tests only change it).
bool keep_words = false;
uint64_t word_fill = 0;

uint64_t WordAt(const std::string& s, size_t at) {
  uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(s[at + i]);
  return word;
}

// Takes the second run's image as a witness of the first: a whole aligned
// word that holds a heap address of the first run and that address moved by
// the heaps' distance in the second is an address, cleared; a byte that holds the two placeholders of a NUL byte is
// that NUL. Anything else is a failure.
bool Reconcile(TokenizerRun& first, const TokenizerRun& second, const NulPlaceholders& nul,
               std::string* image, std::string* failure) {
  std::string& a = first.image;
  const std::string& b = second.image;
  if (a.size() != b.size()) {
    *failure = "tokenizing it twice gave images of " + std::to_string(a.size()) + " and " +
               std::to_string(b.size()) + " bytes";
    return false;
  }
  const uint64_t delta = second.heap_base - first.heap_base;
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
      if (x >= first.heap_base && x <= first.heap_base + first.heap_used && y - x == delta) {
        for (int i = 0; i < 8 && !keep_words; ++i)
          a[at + i] = static_cast<char>(word_fill >> 8 * i);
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
  image->swap(a);
  return true;
}

}  // namespace

void SetAddressWordsForTests(bool keep, uint64_t fill) {
  keep_words = keep;
  word_fill = fill;
}

int Tokenize(const std::string& source, const std::string& program_name, std::string* image,
             std::string* failure) {
  std::string ignored;
  if (!failure) failure = &ignored;
  failure->clear();

  NulPlaceholders nul;
  TokenizerRun runs[2];
  if (!ReplaceNuls(source, &runs[0].source, &runs[1].source, &nul)) {
    *failure = "it holds a NUL byte and every other control character";
    return kTokenizeFailed;
  }
  for (TokenizerRun& run : runs)
    if (HasNoClauses(run.source)) AddEmptyClause(&run.source);
  runs[1].heap_offset = kHeapDelta;
  RunTokenizers(program_name, runs, 2);

  for (const TokenizerRun& run : runs) {
    if (!run.failure.empty()) {
      *failure = run.failure;
      return kTokenizeFailed;
    }
    if (run.crash_signal) {
      *failure = std::string("the interpreter's tokenizer crashed (") +
                 strsignal(run.crash_signal) + ")";
      return kTokenizeFailed;
    }
  }
  std::string messages = RestoreNuls(runs[0].messages, nul);
  std::fwrite(messages.data(), 1, messages.size(), stderr);
  if (runs[0].status != runs[1].status) {
    *failure = "tokenizing it twice gave two verdicts";
    return kTokenizeFailed;
  }
  if (runs[0].status != 0) return runs[0].status;
  if (!Reconcile(runs[0], runs[1], nul, image, failure)) return kTokenizeFailed;
  return 0;
}

std::string ImageVersion(const std::string& image) {
  // Regina's images open with a 32-byte title and then the version text.
  const size_t at = 32, room = 64;
  if (image.size() < at + room) return "";
  std::string text = image.substr(at, room);
  return text.substr(0, std::strlen(text.c_str()));
}
