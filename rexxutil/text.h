// Small text helpers the families share.
#ifndef TEMPUS_REXXUTIL_TEXT_H_
#define TEMPUS_REXXUTIL_TEXT_H_

#include <algorithm>
#include <cctype>
#include <string>

namespace rexxutil {

inline std::string Upper(std::string text) {
  // The lambda takes unsigned char because toupper is undefined for negative values other than
  // EOF, which bytes from 0x80 up would be as signed char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

inline std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  // Text that is empty or all blanks ends here.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace rexxutil

#endif  // TEMPUS_REXXUTIL_TEXT_H_
