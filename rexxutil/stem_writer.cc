#include "stem_writer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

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

StemWriter::StemWriter(const std::string& stem)
    : stem_(stem), plain_(PlainStem(stem)), name_(stem) {}

// The next element's name: the number at the end of |name_| counted up in
// decimal, in place.
void StemWriter::NextNumber() {
  ++count_;
  size_t at = name_.size();
  while (at > stem_.size() && name_[at - 1] == '9') name_[--at] = '0';
  if (at == stem_.size())
    name_.insert(at, 1, '1');  // the first, or one digit more
  else
    ++name_[at - 1];
}

void StemWriter::Add(const char* head, size_t head_size, const char* tail, size_t tail_size) {
  if (plain_) {
    NextNumber();
    direct_.Set(name_, std::string_view(head, head_size), std::string_view(tail, tail_size));
    return;
  }
  size_t size = head_size + tail_size;
  if (used_ + size > text_.size()) text_.resize(std::max(2 * text_.size(), used_ + size));
  if (head_size) memcpy(&text_[used_], head, head_size);
  if (tail_size) memcpy(&text_[used_ + head_size], tail, tail_size);
  used_ += size;
  ends_.push_back(used_);
  if (ends_.size() >= kRunValues || used_ >= kRunBytes) Flush();
}

void StemWriter::Flush() {
  if (ends_.empty()) return;
  size_t n = ends_.size();
  std::vector<std::string> names(n);
  std::vector<SHVBLOCK> blocks(n);
  size_t value_start = 0;
  for (size_t i = 0; i < n; ++i) {
    NextNumber();
    names[i] = name_;
    SHVBLOCK& block = blocks[i];
    block.shvnext = i + 1 < n ? &blocks[i + 1] : nullptr;
    block.shvcode = RXSHV_SYSET;
    MAKERXSTRING(block.shvname, &names[i][0], names[i].size());
    block.shvnamelen = names[i].size();
    MAKERXSTRING(block.shvvalue, &text_[value_start], ends_[i] - value_start);
    block.shvvaluelen = ends_[i] - value_start;
    value_start = ends_[i];
  }
  APIRET status = RexxVariablePool(blocks.data());
  if (status != RXSHV_OK && status != RXSHV_NEWV) stored_ = false;
  for (const SHVBLOCK& block : blocks) stored_ = stored_ && (block.shvret & ~RXSHV_NEWV) == 0;
  used_ = 0;
  ends_.clear();
}

bool StemWriter::Finish() {
  Flush();
  return stored_ && SetVariable(stem_ + "0", std::to_string(count_));
}

}  // namespace rexxutil
