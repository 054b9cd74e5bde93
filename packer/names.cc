/*
 * Printable walks a name once. PrintableSequence measures the character at each position: one that
 * it accepts is copied whole, and where it gives 0 a single byte is escaped and the walk resumes
 * at the next byte.
 */
#include "names.h"

#include <cstdint>
#include <cstdio>

namespace packer {

namespace {

// How long the UTF-8 sequence at |s| is when it is one printable
// character, else 0.
size_t PrintableSequence(const unsigned char* s, size_t left) {
  unsigned char c = s[0];
  if (c < 0x80) return c >= 0x20 && c != 0x7f && c != '\\' ? 1 : 0;
  size_t n = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3
           : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
  if (n == 0 || n > left) return 0;
  // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 2, 3 or 4 bytes. C3 A9 gives 3,
  // then 3 << 6 | 0x29, which is 0xE9.
  uint32_t code = c & (0xff >> (n + 1));
  for (size_t i = 1; i < n; ++i) {
    if ((s[i] & 0xc0) != 0x80) return 0;
    code = code << 6 | (s[i] & 0x3f);
  }
  bool shortest = (n == 2 && code >= 0x80) || (n == 3 && code >= 0x800) ||
                  (n == 4 && code >= 0x10000);
  bool ok = shortest && code >= 0xa0 && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff);
  return ok ? n : 0;  // U+0080 to U+009F are controls too
}

}  // namespace

std::string Printable(const std::string& name) {
  std::string shown;
  auto s = reinterpret_cast<const unsigned char*>(name.data());
  for (size_t at = 0; at < name.size();) {
    if (size_t n = PrintableSequence(s + at, name.size() - at)) {
      shown.append(name, at, n);
      at += n;
      continue;
    }
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", s[at++]);
    shown += escaped;
  }
  return shown;
}

std::string Quoted(const std::string& path) { return "'" + Printable(path) + "'"; }

}  // namespace packer
