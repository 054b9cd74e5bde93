/*
 * Turns argument text into numbers in two layers. ParseNumber checks the spelling character by
 * character before strtod converts it, and ParseWhole narrows that result to an integer within
 * bounds. Both write |value| only on success, so the caller's variable keeps its content after
 * false.
 */
#include "numbers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace rexxutil {

bool ParseNumber(const std::string& text, double* value) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  size_t last = text.find_last_not_of(' ');
  std::string number = text.substr(first, last - first + 1);
  // Digits, one period, an exponent: what REXX writes, nothing strtod
  // takes beyond that (hex, "inf", "nan", leading blanks inside).
  size_t i = 0;
  if (number[i] == '+' || number[i] == '-') ++i;
  size_t digits = 0, periods = 0;
  for (; i < number.size() && (std::isdigit(static_cast<unsigned char>(number[i])) ||
                               number[i] == '.');
       ++i)
    number[i] == '.' ? ++periods : ++digits;
  if (digits == 0 || periods > 1) return false;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    size_t exponent_digits = 0;
    for (; i < number.size() && std::isdigit(static_cast<unsigned char>(number[i])); ++i)
      ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  // Anything left over refuses the text: "1 2" stops at the inner blank, with i at 1 of 3.
  if (i != number.size()) return false;
  double parsed = std::strtod(number.c_str(), nullptr);
  // "1e999" is spelled correctly but overflows to infinity in strtod.
  if (!std::isfinite(parsed)) return false;
  *value = parsed;
  return true;
}

bool ParseWhole(const std::string& text, long low, long high, long* value) {
  double number;
  // ParseNumber must come first, as |number| is unset when it fails.
  if (!ParseNumber(text, &number) || number != std::floor(number) || number < low ||
      number > high)
    return false;
  *value = static_cast<long>(number);
  return true;
}

}  // namespace rexxutil
