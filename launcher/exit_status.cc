#include "exit_status.h"

#include <string>

namespace launcher {

namespace {

constexpr int kOutOfRange = 255;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int ExitStatusOf(std::string_view value) {
  size_t i = 0, n = value.size();
  auto skip_blanks = [&] {
    while (i < n && IsBlank(value[i])) ++i;
  };
  skip_blanks();
  bool negative = false;
  if (i < n && (value[i] == '+' || value[i] == '-')) {
    negative = value[i++] == '-';
    skip_blanks();
  }

  // The digits of the mantissa without its point, and the power of ten
  // that scales them.
  std::string digits;
  long exponent = 0;
  bool point = false;
  for (; i < n && (IsDigit(value[i]) || (value[i] == '.' && !point)); ++i) {
    if (value[i] == '.') {
      point = true;
    } else {
      digits += value[i];
      if (point) --exponent;
    }
  }
  if (digits.empty()) return 0;
  if (i < n && (value[i] == 'e' || value[i] == 'E')) {
    ++i;
    bool minus = false;
    if (i < n && (value[i] == '+' || value[i] == '-')) minus = value[i++] == '-';
    if (i >= n || !IsDigit(value[i])) return 0;
    long power = 0;
    for (; i < n && IsDigit(value[i]); ++i)
      if (power < 1000000000) power = power * 10 + (value[i] - '0');
    exponent += minus ? -power : power;
  }
  skip_blanks();
  if (i != n) return 0;  // not a number

  size_t first = digits.find_first_not_of('0');
  // This comes before the sign is looked at, so "-0" gives 0 and not 255.
  if (first == std::string::npos) return 0;  // zero, whatever its form
  digits.erase(0, first);
  // "10.0" arrives as digits 100 with exponent -1 and becomes 1 with exponent 1, while "1.5" stays
  // at 15 with exponent -1.
  while (digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  if (exponent < 0) return 0;  // a fraction remains: not a whole number
  // The exponent cannot be negative here, so the cast holds. At most three digits pass, which
  // keeps the arithmetic below within int; 1e3 counts as 1 + 3 = 4 and gives 255.
  if (negative || digits.size() + static_cast<size_t>(exponent) > 3) return kOutOfRange;
  int whole = std::stoi(digits);
  for (long k = 0; k < exponent; ++k) whole *= 10;
  return whole <= 255 ? whole : kOutOfRange;
}

}  // namespace launcher
