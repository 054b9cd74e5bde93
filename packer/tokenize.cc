/*
 * Translates REXX source by running the tokenizer twice, the second time with its heap shifted,
 * and reconciling the two images into one. Tokenize replaces NUL bytes, patches a source without
 * clauses, runs both, checks for failures, compares the verdicts and only then reconciles. The
 * chosen tokenizer and its word shape are file-wide state, so UseTargetTokenizer has to come
 * before the Tokenize calls it is meant for.
 */
#include "tokenize.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "child_tokenize.h"
#include "program_text.h"
#include "reconcile.h"

namespace packer {

namespace {

// The second run's heap lies this far above the first's. Its bytes of 0x30
// keep a stored address apart from a placeholder for a NUL byte, which
// differs between the runs by 1 in a byte.
const uint64_t kHeapDelta = 0x303030;

// The tokenizer of another machine, if one is used, and its words.
std::vector<std::string> target_command;
WordShape target_words;

}  // namespace

void UseTargetTokenizer(const std::vector<std::string>& command, int word_size,
                        bool big_endian) {
  target_command = command;
  target_words.size = word_size;
  target_words.big_endian = big_endian;
}

std::string HostImageForScan(const std::string& source, const std::string& program_name) {
  if (target_command.empty()) return "";
  std::vector<std::string> command;
  WordShape shape;
  // Emptying target_command makes the nested Tokenize call use this machine's own tokenizer; the
  // second pair of swaps puts the target back. No other thread may tokenize in between.
  command.swap(target_command);
  std::swap(shape, target_words);
  std::string image;
  if (Tokenize(source, program_name, &image) != 0) image.clear();
  command.swap(target_command);
  std::swap(shape, target_words);
  return image;
}

int Tokenize(const std::string& source, const std::string& program_name, std::string* image,
             std::string* failure, const AddressWords& words) {
  std::string ignored;
  if (!failure) failure = &ignored;
  failure->clear();

  NulPlaceholders nul;
  TokenizerRun runs[2];
  if (!ReplaceNuls(source, &runs[0].source, &runs[1].source, &nul)) {
    *failure = source.compare(0, 4, "\177ELF") == 0
                   ? "it is an executable (ELF) file, not a REXX program"
                   : "it holds a NUL byte and every control character that could stand in for "
                     "it while it is tokenized";
    return kTokenizeFailed;
  }
  for (TokenizerRun& run : runs)
    if (HasNoClauses(run.source)) AddEmptyClause(&run.source);
  runs[1].heap_offset = kHeapDelta;
  RunTokenizers(program_name, runs, 2, poll, target_command);

  // A run that failed or crashed has no verdict to compare, so both are checked before any status
  // is read.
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
  // Only the first run's messages are printed, or a syntax error would show twice.
  std::string messages = RestoreNuls(runs[0].messages, nul);
  std::fwrite(messages.data(), 1, messages.size(), stderr);
  if (runs[0].status != runs[1].status) {
    *failure = "tokenizing it twice gave two verdicts";
    return kTokenizeFailed;
  }
  // An interpreter error, such as -6 for an unmatched quote, goes back unchanged, with |image|
  // untouched and |failure| empty.
  if (runs[0].status != 0) return runs[0].status;
  if (!Reconcile(&runs[0], runs[1], nul, words, failure, target_words))
    return kTokenizeFailed;
  image->swap(runs[0].image);
  return 0;
}

}  // namespace packer
