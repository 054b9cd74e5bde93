#include "stem_writer.h"

#include <charconv>
#include <cstring>

#include "call.h"

namespace rexxutil {

namespace {

constexpr size_t kRunValues = 256, kRunBytes = 1 << 20;

bool SymbolCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c != '\0' && strchr("!?_#$@", c));
}

// A stem's own name, upper case ("LIST."): its elements' names mean the
// same given directly, with no tail to substitute, as given as symbols.
bool PlainStem(const std::string& stem) {
  if (stem.size() < 2 || stem.back() != '.' || (stem[0] >= '0' && stem[0] <= '9')) return false;
  for (size_t i = 0; i + 1 < stem.size(); ++i)
    if (!SymbolCharacter(stem[i])) return false;
  return true;
}

}  // namespace

StemWriter::StemWriter(const std::string& stem) : stem_(stem), plain_(PlainStem(stem)) {}

void StemWriter::Add(const char* head, size_t head_size, const char* tail, size_t tail_size) {
  text_.append(head, head_size).append(tail, tail_size);
  ends_.push_back(text_.size());
  if (ends_.size() >= kRunValues || text_.size() >= kRunBytes) Flush();
}

void StemWriter::Flush() {
  if (ends_.empty()) return;
  size_t n = ends_.size();
  names_.clear();
  std::vector<size_t> name_ends(n);
  for (size_t i = 0; i < n; ++i) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, ++count_).ptr;
    names_.append(stem_).append(digits, end);
    name_ends[i] = names_.size();
  }
  std::vector<SHVBLOCK> blocks(n);
  size_t value_start = 0, name_start = 0;
  for (size_t i = 0; i < n; ++i) {
    SHVBLOCK& block = blocks[i];
    block.shvnext = i + 1 < n ? &blocks[i + 1] : nullptr;
    block.shvcode = plain_ ? RXSHV_SET : RXSHV_SYSET;
    MAKERXSTRING(block.shvname, &names_[name_start], name_ends[i] - name_start);
    block.shvnamelen = name_ends[i] - name_start;
    MAKERXSTRING(block.shvvalue, &text_[value_start], ends_[i] - value_start);
    block.shvvaluelen = ends_[i] - value_start;
    name_start = name_ends[i];
    value_start = ends_[i];
  }
  APIRET status = RexxVariablePool(blocks.data());
  if (status != RXSHV_OK && status != RXSHV_NEWV) stored_ = false;
  for (const SHVBLOCK& block : blocks) stored_ = stored_ && (block.shvret & ~RXSHV_NEWV) == 0;
  text_.clear();
  ends_.clear();
}

bool StemWriter::Finish() {
  Flush();
  return stored_ && SetVariable(stem_ + "0", std::to_string(count_));
}

}  // namespace rexxutil
