#include "source.h"

#include <strings.h>

#include <cctype>
#include <vector>

namespace packer {

namespace {

bool SymbolChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '!' ||
         c == '?' || c == '@' || c == '#' || c == '$';
}

}  // namespace

size_t SkipComment(const std::string& source, size_t at, bool* closed) {
  if (closed) *closed = true;
  size_t i = at, n = source.size();
  if (source.compare(i, 2, "--") == 0) {
    size_t end = source.find('\n', i);
    return end == std::string::npos ? n : end;
  }
  if (source.compare(i, 2, "/*") != 0) return at;
  for (int depth = 0;;) {  // comments nest
    if (i + 1 >= n) {
      if (closed) *closed = false;
      return n;
    }
    if (source.compare(i, 2, "/*") == 0) {
      ++depth;
      i += 2;
    } else if (source.compare(i, 2, "*/") == 0) {
      i += 2;
      if (--depth == 0) return i;
    } else {
      ++i;
    }
  }
}

namespace {

// Whether a name that ends just before |at| is a function's: a "(" follows
// at once, or after comments alone.
bool StartsCall(const std::string& source, size_t at) {
  for (size_t past; at < source.size(); at = past)
    if ((past = SkipComment(source, at)) == at) break;
  return at < source.size() && source[at] == '(';
}

// Whether only blanks and comments follow |at| up to the line's end, which
// a comma before them makes a continuation; |*next| is then past that end.
bool ContinuesLine(const std::string& source, size_t at, size_t* next) {
  while (at < source.size() && source[at] != '\n') {
    if (size_t past = SkipComment(source, at); past != at) {
      at = past;
    } else if (source[at] == ' ' || source[at] == '\t' || source[at] == '\r') {
      ++at;
    } else {
      return false;
    }
  }
  *next = at + 1;
  return true;
}

}  // namespace

bool CallsSourceline(const std::string& source) {
  std::string previous;         // the symbol before the current one
  bool interprets = false;      // an INTERPRET may run what a string holds
  std::vector<std::string> strings;
  size_t i = 0, n = source.size();
  while (i < n) {
    char c = source[i];
    if (size_t past = SkipComment(source, i); past != i) {
      i = past;
      continue;
    }
    if (c == '\'' || c == '"') {  // a doubled quote stays inside, as one
      std::string text;
      for (++i; i < n; ++i) {
        if (source[i] != c) {
          text += source[i];
          continue;
        }
        if (i + 1 < n && source[i + 1] == c) {
          text += c;
          ++i;
          continue;
        }
        break;
      }
      ++i;
      if (text == "SOURCELINE" &&
          (StartsCall(source, i) || strcasecmp(previous.c_str(), "CALL") == 0))
        return true;
      strings.push_back(std::move(text));
      previous.clear();
      continue;
    }
    if (SymbolChar(c)) {
      size_t start = i;
      while (i < n && SymbolChar(source[i])) ++i;
      std::string word = source.substr(start, i - start);
      if (strcasecmp(word.c_str(), "SOURCELINE") == 0 &&
          (StartsCall(source, i) || strcasecmp(previous.c_str(), "CALL") == 0))
        return true;
      if (strcasecmp(word.c_str(), "INTERPRET") == 0) interprets = true;
      previous = word;
      continue;
    }
    if (c == ',' && ContinuesLine(source, i + 1, &i)) continue;  // the clause goes on
    if (c == '\n' || !std::isspace(static_cast<unsigned char>(c))) previous.clear();
    ++i;
  }
  if (interprets)
    for (const std::string& text : strings)
      if (CallsSourceline(text)) return true;
  return false;
}

}  // namespace packer
