#include "file_search.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <vector>

#include "call.h"

namespace rexxutil {

namespace {

constexpr size_t kBlock = 1 << 20;

const unsigned char* UpperTable() {
  static unsigned char table[256];
  static bool made = false;
  if (!made) {
    for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(std::toupper(c));
    made = true;
  }
  return table;
}

// Lines from |begin| to |end|, each ending in '\n' but perhaps the last.
long CountLines(const char* begin, const char* end) {
  long lines = 0;
  while (const char* newline = static_cast<const char*>(memchr(begin, '\n', end - begin))) {
    ++lines;
    begin = newline + 1;
  }
  return lines;
}

// Searches the lines in [begin, end), each ending in '\n' but perhaps the
// last; *|number| is the first one's number, and is left the number of
// the line after them. |folded| is the same text in upper case, to search
// in when case does not matter.
void SearchBlock(const char* begin, const char* end, const char* folded, const std::string& target,
                 long* number, const std::function<void(long, const char*, size_t)>& found) {
  const char* haystack = folded ? folded : begin;
  size_t size = static_cast<size_t>(end - begin);
  const char* counted = begin;  // the start of line *|number|
  for (size_t from = 0; from < size;) {
    const void* hit = memmem(haystack + from, size - from, target.data(), target.size());
    if (!hit) break;
    size_t at = static_cast<size_t>(static_cast<const char*>(hit) - haystack);
    const char* line = static_cast<const char*>(memrchr(begin, '\n', at));
    line = line ? line + 1 : begin;
    const char* newline = static_cast<const char*>(memchr(begin + at, '\n', size - at));
    const char* line_end = newline ? newline : end;
    const char* content_end = line_end > line && line_end[-1] == '\r' ? line_end - 1 : line_end;
    if (begin + at + target.size() > content_end) {  // it takes in the line's "\r"
      from = at + 1;
      continue;
    }
    *number += CountLines(counted, line);
    found(*number, line, static_cast<size_t>(content_end - line));
    counted = newline ? newline + 1 : end;
    ++*number;
    from = static_cast<size_t>(counted - begin);
  }
  *number += CountLines(counted, end);
}

}  // namespace

bool SearchLines(int fd, const std::string& target, bool match_case,
                 const std::function<void(long, const char*, size_t)>& found) {
  std::string wanted = target;
  const unsigned char* upper = UpperTable();
  if (!match_case)
    for (char& c : wanted) c = static_cast<char>(upper[static_cast<unsigned char>(c)]);
  bool never = wanted.find('\n') != std::string::npos;  // no line holds it
  std::vector<char> buffer, folded;
  size_t kept = 0;  // bytes of a line not yet ended, at the buffer's start
  long number = 1;
  for (bool end = false; !end;) {
    if (buffer.size() < kept + kBlock) buffer.resize(kept + kBlock);
    ssize_t n = read(fd, buffer.data() + kept, kBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    end = n == 0;
    size_t filled = kept + static_cast<size_t>(n);
    // Whole lines only, but for the file's last line.
    const char* last = end ? nullptr
                           : static_cast<const char*>(memrchr(buffer.data() + kept, '\n',
                                                              static_cast<size_t>(n)));
    size_t whole = end ? filled : last ? static_cast<size_t>(last - buffer.data()) + 1 : 0;
    if (whole > 0 && !never) {
      const char* text = buffer.data();
      if (!match_case) {
        if (folded.size() < whole) folded.resize(whole);
        for (size_t i = 0; i < whole; ++i)
          folded[i] = static_cast<char>(upper[static_cast<unsigned char>(text[i])]);
      }
      SearchBlock(text, text + whole, match_case ? nullptr : folded.data(), wanted, &number,
                  found);
    }
    kept = filled - whole;
    if (kept > 0 && whole > 0) memmove(buffer.data(), buffer.data() + whole, kept);
  }
  return true;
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
    return SetResult(result, "3");
  }
  std::string stem = StemName(Arg(argc, argv, 2));
  size_t count = 0;
  bool stored = true;
  std::string value;
  SearchLines(fd, target, match_case, [&](long number, const char* line, size_t size) {
    value.clear();
    if (numbers) value = std::to_string(number) + ":";
    value.append(line, size);
    stored = stored && SetVariable(stem + std::to_string(++count), value);
  });
  close(fd);
  if (!stored || !SetVariable(stem + "0", std::to_string(count))) return kIncorrectCall;
  return SetResult(result, "0");
}

}  // namespace rexxutil
