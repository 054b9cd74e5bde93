#include "file_search.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include "call.h"
#include "read_ahead.h"
#include "stem_writer.h"

namespace rexxutil {

namespace {

constexpr size_t kBlock = 1 << 20, kBlocksAhead = 3;
constexpr size_t kSample = 1 << 16;
constexpr size_t kPart = 1 << 16;  // the lines found are held in parts of this size

// Upper case as the C library has it in the current locale, a table of
// every byte; |ascii| tells whether it changes a to z only.
void MakeUpperTable(unsigned char* table, bool* ascii) {
  *ascii = true;
  for (int c = 0; c < 256; ++c) {
    table[c] = static_cast<unsigned char>(std::toupper(c));
    bool letter = c >= 'a' && c <= 'z';
    *ascii = *ascii && table[c] == (letter ? c - 'a' + 'A' : c);
  }
}

// Sixteen bytes, as the compiler's generic vectors have them: one
// instruction a step where the target has vector registers, plain code
// where it has none.
typedef unsigned char Bytes __attribute__((vector_size(16)));

Bytes Load(const char* from) {
  Bytes x;
  memcpy(&x, from, sizeof x);
  return x;
}

// Where the first of |bytes| that is not zero lies, in memory order; -1
// when all are.
int FirstSet(Bytes bytes) {
  uint64_t half[2];
  memcpy(half, &bytes, sizeof half);
  for (int i = 0; i < 2; ++i) {
    if (!half[i]) continue;
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return 8 * i + __builtin_clzll(half[i]) / 8;
#else
    return 8 * i + __builtin_ctzll(half[i]) / 8;
#endif
  }
  return -1;
}

// The first byte in [from, end) that is |letter| in either case (|letter|
// in lower case), sixteen at a time; nullptr when there is none.
const char* FindEitherCase(const char* from, const char* end, unsigned char letter) {
  for (; end - from >= static_cast<ptrdiff_t>(sizeof(Bytes)); from += sizeof(Bytes)) {
    int at = FirstSet((Bytes)((Load(from) | 0x20) == letter));
    if (at >= 0) return from + at;
  }
  for (; from < end; ++from)
    if ((static_cast<unsigned char>(*from) | 0x20) == letter) return from;
  return nullptr;
}

// Finds a text by its least common byte (as a sample of the file has
// them): a scan to each place of that byte, then a comparison of the
// whole. When case does not matter, |target| is in upper case and the
// text is compared through |upper|, the fold of every byte.
class Finder {
 public:
  Finder(const std::string& target, const unsigned char* upper, bool ascii, const char* sample,
         size_t size)
      : target_(target), upper_(upper), ascii_(ascii) {
    size_t count[256] = {};
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(sample);
    if (upper)
      for (size_t i = 0; i < size; ++i) ++count[upper[bytes[i]]];
    else
      for (size_t i = 0; i < size; ++i) ++count[bytes[i]];
    for (size_t i = 1; i < target.size(); ++i)
      if (count[static_cast<unsigned char>(target[i])] <
          count[static_cast<unsigned char>(target[at_])])
        at_ = i;
  }

  // The first place of the text in [from, end), or nullptr.
  const char* Find(const char* from, const char* end) const {
    if (target_.empty()) return from;
    size_t size = target_.size();
    if (static_cast<size_t>(end - from) < size) return nullptr;
    const char* last = end - size;  // the last place it may start
    for (const char* start = from; start <= last; ++start) {
      const char* hit = Anchor(start + at_, last + at_ + 1);
      if (!hit) return nullptr;
      start = hit - at_;
      if (Matches(start)) return start;
    }
    return nullptr;
  }

 private:
  // The first byte in [from, end) that folds to the anchor byte.
  const char* Anchor(const char* from, const char* end) const {
    unsigned char anchor = static_cast<unsigned char>(target_[at_]);
    size_t size = static_cast<size_t>(end - from);
    if (!upper_) return static_cast<const char*>(memchr(from, anchor, size));
    if (ascii_) {  // only a to z fold, each to its capital
      if (anchor >= 'A' && anchor <= 'Z') return FindEitherCase(from, end, anchor | 0x20);
      return static_cast<const char*>(memchr(from, anchor, size));
    }
    for (; from < end; ++from)
      if (upper_[static_cast<unsigned char>(*from)] == anchor) return from;
    return nullptr;
  }

  bool Matches(const char* at) const {
    if (!upper_) return memcmp(at, target_.data(), target_.size()) == 0;
    for (size_t i = 0; i < target_.size(); ++i)
      if (upper_[static_cast<unsigned char>(at[i])] != static_cast<unsigned char>(target_[i]))
        return false;
    return true;
  }

  std::string target_;
  const unsigned char* upper_;  // null when case matters
  bool ascii_;
  size_t at_ = 0;  // which of its bytes to look for
};

// Lines from |begin| to |end|, each ending in '\n' but perhaps the last:
// the newlines, counted sixteen bytes at a time, each byte of |sum|
// counting one column for up to 255 steps.
int64_t CountLines(const char* begin, const char* end) {
  int64_t lines = 0;
  while (static_cast<size_t>(end - begin) >= sizeof(Bytes)) {
    Bytes sum = {};
    for (int step = 0; step < 255 && static_cast<size_t>(end - begin) >= sizeof(Bytes);
         ++step, begin += sizeof(Bytes))
      sum -= (Bytes)(Load(begin) == '\n');  // 0xff, minus one, where a newline
    for (size_t i = 0; i < sizeof(Bytes); ++i) lines += sum[i];
  }
  for (; begin < end; ++begin) lines += *begin == '\n';
  return lines;
}

// Searches the lines in [begin, end), each ending in '\n' but perhaps the
// last; *|number| is the first one's number, and is left the number of
// the line after them (lines are not counted when |number| is null).
void SearchBlock(const char* begin, const char* end, const Finder& finder, size_t target_size,
                 int64_t* number,
                 const std::function<void(int64_t, const char*, size_t)>& found) {
  size_t size = static_cast<size_t>(end - begin);
  const char* counted = begin;  // the start of line *|number|
  for (size_t from = 0; from < size;) {
    const char* hit = finder.Find(begin + from, end);
    if (!hit) break;
    size_t at = static_cast<size_t>(hit - begin);
    const char* line = static_cast<const char*>(memrchr(begin, '\n', at));
    line = line ? line + 1 : begin;
    const char* newline = static_cast<const char*>(memchr(begin + at, '\n', size - at));
    const char* line_end = newline ? newline : end;
    const char* content_end = line_end > line && line_end[-1] == '\r' ? line_end - 1 : line_end;
    if (begin + at + target_size > content_end) {  // it takes in the line's "\r"
      from = at + 1;
      continue;
    }
    if (number) *number += CountLines(counted, line) + 1;
    found(number ? *number - 1 : 0, line, static_cast<size_t>(content_end - line));
    counted = newline ? newline + 1 : end;
    from = static_cast<size_t>(counted - begin);
  }
  if (number) *number += CountLines(counted, end);
}

// The lines a search found, one after another, each with its number in
// front when numbered ("12:text"), in parts, each freed once stored, so
// that the lines are held twice only a part at a time.
class Found {
 public:
  void Add(bool numbered, int64_t number, const char* line, size_t size) {
    if (parts_.empty() || parts_.back().text.size() + size + 24 > parts_.back().text.capacity()) {
      // Each part is made its full size at once (growing one by doubling
      // cost a fifth of a search that finds many lines), 64 KB or the
      // line's size: small enough to come from the heap, where the stores
      // that follow reuse it once it is let go.
      size_t room = std::max(kPart, size + 24);
      parts_.emplace_back();
      parts_.back().text.reserve(room);
      parts_.back().ends.reserve(room / 32);
    }
    Part& part = parts_.back();
    if (numbered) {
      char head[24];
      char* end = std::to_chars(head, head + sizeof head - 1, number).ptr;
      *end++ = ':';
      part.text.append(head, end);
    }
    part.text.append(line, size);
    part.ends.push_back(part.text.size());
  }
  // Stores the lines into |stem| and lets them go.
  bool MoveInto(const std::string& stem) {
    StemWriter writer(stem);
    for (Part& part : parts_) {
      size_t start = 0;
      for (size_t end : part.ends) {
        writer.Add(nullptr, 0, part.text.data() + start, end - start);
        start = end;
      }
      Part().swap(part);
    }
    return writer.Finish();
  }
  void swap(Found& other) { parts_.swap(other.parts_); }

 private:
  struct Part {
    std::string text;
    std::vector<size_t> ends;
    void swap(Part& other) {
      text.swap(other.text);
      ends.swap(other.ends);
    }
  };
  std::vector<Part> parts_;
};

}  // namespace

SearchEnd SearchLines(int fd, const std::string& target, bool match_case, bool numbered,
                      const std::function<void(int64_t, const char*, size_t)>& found,
                      size_t longest) {
  unsigned char upper[256];
  bool ascii;
  MakeUpperTable(upper, &ascii);
  std::string wanted = target;
  if (!match_case)
    for (char& c : wanted) c = static_cast<char>(upper[static_cast<unsigned char>(c)]);
  bool never = wanted.find('\n') != std::string::npos;  // no line holds it
  std::unique_ptr<Finder> finder;  // made from the first text searched
  auto make_finder = [&](const char* begin, const char* end) {
    if (!finder)
      finder = std::make_unique<Finder>(wanted, match_case ? nullptr : upper, ascii, begin,
                                        std::min(static_cast<size_t>(end - begin), kSample));
  };
  bool too_long = false;  // a line found that is longer than |longest|
  auto pass_on = [&](int64_t number, const char* line, size_t size) {
    if (size > longest)
      too_long = true;
    else if (!too_long)
      found(number, line, size);
  };
  int64_t number = 1;
  // Whole lines, [begin, end), searched in the file's order.
  auto search = [&](const char* begin, const char* end) {
    if (begin == end || never) return;
    make_finder(begin, end);
    SearchBlock(begin, end, *finder, wanted.size(), numbered ? &number : nullptr, pass_on);
  };
  std::string open_line;  // a line that the last block did not end
  // A line too long to hold is searched as it comes: |open_line| then
  // keeps only its last bytes, those a match across into its next part
  // may start with. Whether it holds the target (its "\r\n" left out
  // when |ended|).
  bool overlong = false;
  auto holds = [&](bool ended) {
    const char* begin = open_line.data();
    const char* end = begin + open_line.size();
    if (ended && end > begin && end[-1] == '\n') --end;
    if (ended && end > begin && end[-1] == '\r') --end;
    make_finder(begin, end);
    if (!never && finder->Find(begin, end)) return true;
    size_t keep = ended || wanted.empty() ? 0 : std::min(open_line.size(), wanted.size() - 1);
    open_line.erase(0, open_line.size() - keep);
    return false;
  };
  ReadAhead reader(fd, kBlock, kBlocksAhead);
  for (;;) {
    ReadAhead::Block block = reader.Next();
    if (block.size < 0) return SearchEnd::kReadError;
    if (block.size == 0) break;
    const char* text = block.data;
    const char* end = text + block.size;
    if (!open_line.empty() || overlong) {
      const char* newline = static_cast<const char*>(memchr(text, '\n', end - text));
      open_line.append(text, newline ? newline + 1 : end);
      if (overlong || open_line.size() > longest) {
        overlong = true;
        if (holds(newline != nullptr)) return SearchEnd::kLineTooLong;
        if (newline) {
          overlong = false;
          number += numbered;
        }
      } else if (newline) {
        search(open_line.data(), open_line.data() + open_line.size());
      }
      if (!newline) continue;
      open_line.clear();
      text = newline + 1;
    }
    const char* last = static_cast<const char*>(memrchr(text, '\n', end - text));
    const char* whole = last ? last + 1 : text;
    search(text, whole);
    if (too_long) return SearchEnd::kLineTooLong;
    open_line.assign(whole, end);
    if (open_line.size() > longest) {
      overlong = true;
      if (holds(false)) return SearchEnd::kLineTooLong;
    }
  }
  if (overlong) return holds(true) ? SearchEnd::kLineTooLong : SearchEnd::kDone;
  search(open_line.data(), open_line.data() + open_line.size());  // the last, with no "\n"
  return too_long ? SearchEnd::kLineTooLong : SearchEnd::kDone;
}

APIRET SysFileSearch(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc < 3 || argc > 4 || !HasArg(argc, argv, 1) || !HasArg(argc, argv, 2) ||
      !NameArg(argc, argv, 1))
    return kIncorrectCall;
  std::string target = Arg(argc, argv, 0);
  std::string file = Arg(argc, argv, 1);
  bool match_case = false, numbers = false;
  for (char c : Arg(argc, argv, 3)) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c == 'C') match_case = true;
    if (c == 'N') numbers = true;
  }
  int fd = file.empty() ? -1 : open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status;
  if (fd < 0 || fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    if (fd >= 0) close(fd);
    return Answer(result, 3);
  }
  // The lines found are held until the file is closed and its reader gone:
  // storing them may end in an interpreter error (Error 5, out of memory)
  // that jumps past this function, and a program that traps it is to have
  // no thread or descriptor left from it. The lines are held here, not on
  // the stack, so that what such a jump leaves is freed by the next call.
  static Found* held = new Found;
  Found().swap(*held);
  SearchEnd end;
  try {
    end = SearchLines(fd, target, match_case, numbers,
                      [&](int64_t number, const char* line, size_t size) {
                        held->Add(numbers, number, line, size);
                      });
  } catch (const std::bad_alloc&) {
    end = SearchEnd::kLineTooLong;  // too much found to hold: the same error
  }
  close(fd);
  if (end == SearchEnd::kReadError) {
    Found().swap(*held);
    return Answer(result, 3);  // the stem as it was, as regutil leaves it
  }
  if (end == SearchEnd::kLineTooLong) {
    Found().swap(*held);
    return kIncorrectCall;
  }
  std::string name = StemName(Arg(argc, argv, 2));
  DropVariable(name);  // as regutil does: no element or default value left from before
  bool stored = held->MoveInto(name);
  Found().swap(*held);
  if (!stored) return kIncorrectCall;
  return Answer(result, 0);
}

}  // namespace rexxutil
