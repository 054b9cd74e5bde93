/*
 * Swaps NUL bytes out of a program's text and back into the messages about it, and detects and
 * mends a text without clauses. ReplaceNuls records the bytes it chose in |nul|, and RestoreNuls
 * needs that same record. HasNoClauses only looks; AddEmptyClause makes the change.
 */
#include "program_text.h"

#include <cstdio>

#include "source.h"

namespace packer {

namespace {

// Control characters that the interpreter treats as it treats NUL.
const char kPlaceholders[] = "\x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f\x10\x11\x12\x13\x14"
                             "\x15\x16\x17\x18\x19\x1b\x1c\x1d\x1e\x1f";

// The interpreter ignores it as the last byte, at the start of a line.
const char kEndOfFile = '\x1a';

std::string HexName(char c) {
  char text[16];
  std::snprintf(text, sizeof text, "('%x'X)", static_cast<unsigned char>(c));
  return text;
}

void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
  // Stepping past the inserted text keeps it from being searched again.
  for (size_t at = 0; (at = text->find(from, at)) != std::string::npos; at += to.size())
    text->replace(at, from.size(), to);
}

}  // namespace

bool ReplaceNuls(const std::string& source, std::string* first, std::string* second,
                 NulPlaceholders* nul) {
  *first = *second = source;
  *nul = NulPlaceholders();
  if (source.find('\0') == std::string::npos) return true;
  char chosen[2];
  int found = 0;
  // The first two absent from the source are taken: one that holds \x01 gets \x02 and \x03.
  for (const char* p = kPlaceholders; *p && found < 2; ++p)
    if (source.find(*p) == std::string::npos) chosen[found++] = *p;
  if (found < 2) return false;
  nul->used = true;
  nul->first = chosen[0];
  nul->second = chosen[1];
  for (size_t i = 0; i < source.size(); ++i)
    if (source[i] == '\0') (*first)[i] = chosen[0], (*second)[i] = chosen[1];
  return true;
}

std::string RestoreNuls(const std::string& messages, const NulPlaceholders& nul) {
  std::string text = messages;
  if (!nul.used) return text;
  // Messages may give the byte in hex or as it is: for \x01, "('1'X)" becomes "('0'X)".
  ReplaceAll(&text, HexName(nul.first), HexName('\0'));
  for (char& c : text)
    if (c == nul.first) c = '\0';
  return text;
}

bool HasNoClauses(const std::string& s) {
  size_t i = 0, n = s.size();
  if (s.compare(0, 2, "#!") == 0) {
    i = s.find('\n');
    // Without a line end, the "#!" line is the whole text.
    if (i == std::string::npos) return true;
  }
  bool closed = true;
  while (i < n) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ';' ||
        c == ',' || (c == kEndOfFile && i + 1 == n && (i == 0 || s[i - 1] == '\n'))) {
      ++i;
    } else if (size_t past = SkipComment(s, i, &closed); past != i) {
      if (!closed) return false;  // the tokenizer says so
      i = past;
    } else {
      return false;
    }
  }
  return true;
}

void AddEmptyClause(std::string* source) {
  size_t at = source->size();
  // The mark is ignored only as the last byte at the start of a line, so the clause goes in before
  // it, and the line end after "nop" keeps it there.
  if (at > 0 && (*source)[at - 1] == kEndOfFile) --at;
  source->insert(at, "\nnop\n");
}

}  // namespace packer
