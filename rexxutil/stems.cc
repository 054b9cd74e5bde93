// The stems family: sorting, copying, deleting from and inserting into the
// numbered elements NAME.1 ... NAME.n of a stem (NAME.0 holds n), and
// SysDumpVariables.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "call.h"
#include "family.h"

namespace rexxutil {
namespace {

constexpr long kCheckedCount = 100000;

// NAME.0 as a count: |set| false when it is unset; false when it is set
// but not a whole number from 0 up.
bool Count(const std::string& stem, long* n, bool* set) {
  std::string text;
  *set = GetVariable(stem + "0", &text);
  *n = 0;
  if (!*set) return true;
  RXSTRING argument;
  MAKERXSTRING(argument, const_cast<char*>(text.data()), text.size());
  if (!WholeArg(1, &argument, 0, n) || *n < 0) return false;
  // A count far beyond the variables there are would have every function
  // read (or write) that many elements, unset ones as their names: refused.
  return *n <= kCheckedCount || *n <= static_cast<long>(AllVariables().size());
}

// An element's value; an unset one has its own name, as in REXX.
std::string Element(const std::string& stem, long i) {
  std::string name = stem + std::to_string(i);
  std::string value;
  return GetVariable(name, &value) ? value : name;
}

std::vector<std::string> Elements(const std::string& stem, long first, long last) {
  std::vector<std::string> values;
  for (long i = first; i <= last; ++i) values.push_back(Element(stem, i));
  return values;
}

bool Put(const std::string& stem, long first, const std::vector<std::string>& values) {
  for (size_t i = 0; i < values.size(); ++i)
    if (!SetVariable(stem + std::to_string(first + static_cast<long>(i)), values[i]))
      return false;
  return true;
}

bool SetCount(const std::string& stem, long n) { return SetVariable(stem + "0", std::to_string(n)); }

std::string Fold(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// SysStemSort(stem [, A|D [, C|I [, start [, end [, firstcol [, lastcol]]]]]])
APIRET SysStemSort(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc < 1 || argc > 7 || !HasArg(argc, argv, 0)) return kIncorrectCall;
  std::string stem = StemName(Arg(argc, argv, 0));
  bool descending = OptionArg(argc, argv, 1, 'A') == 'D';
  bool ignore_case = OptionArg(argc, argv, 2, 'C') == 'I';
  long n;
  bool set;
  if (!Count(stem, &n, &set)) return kIncorrectCall;
  long start = 1, end = n, first_column = 1, last_column = 0;
  if (!WholeArg(argc, argv, 3, &start) || !WholeArg(argc, argv, 4, &end) ||
      !WholeArg(argc, argv, 5, &first_column) || !WholeArg(argc, argv, 6, &last_column))
    return kIncorrectCall;
  if (start == 0) start = 1;
  if (first_column == 0) first_column = 1;
  if (end > n) end = n;  // regutil reads and writes past the last element
  if (start < 0 || end < 0 || first_column < 0 || last_column < 0) return kIncorrectCall;
  if (!set) return SetCount(stem, 0) ? SetResult(result, "0") : kIncorrectCall;
  if (start > end) return SetResult(result, "0");

  size_t from = static_cast<size_t>(first_column - 1);
  size_t width = last_column >= first_column ? static_cast<size_t>(last_column - first_column + 1)
                                             : std::string::npos;
  std::vector<std::string> values = Elements(stem, start, end);
  std::vector<std::pair<std::string, size_t>> keys;
  for (size_t i = 0; i < values.size(); ++i) {
    std::string key = from < values[i].size() ? values[i].substr(from, width) : "";
    keys.emplace_back(ignore_case ? Fold(key) : key, i);
  }
  std::stable_sort(keys.begin(), keys.end(), [descending](const auto& a, const auto& b) {
    return descending ? b.first < a.first : a.first < b.first;
  });
  std::vector<std::string> sorted;
  for (const auto& key : keys) sorted.push_back(values[key.second]);
  if (!Put(stem, start, sorted)) return kIncorrectCall;
  return SetResult(result, "0");
}

// SysStemCopy(from, to [, first [, at [, count [, I|O]]]]): the elements
// overwrite (O) or are inserted (I) from element |at| (1) of the target on.
APIRET SysStemCopy(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc < 2 || argc > 6 || !HasArg(argc, argv, 0) || !HasArg(argc, argv, 1))
    return kIncorrectCall;
  std::string source = StemName(Arg(argc, argv, 0));
  std::string target = StemName(Arg(argc, argv, 1));
  bool insert = OptionArg(argc, argv, 5, 'O') == 'I';
  long n, first = 1, at = 1, count = 0;
  bool set;
  if (!Count(source, &n, &set) || !WholeArg(argc, argv, 2, &first) ||
      !WholeArg(argc, argv, 3, &at) || !WholeArg(argc, argv, 4, &count))
    return kIncorrectCall;
  if (first < 1 || at < 1 || count < 0) return kIncorrectCall;
  if (first > n && n > 0) return SetResult(result, "0");  // nothing to copy
  long available = std::max(0L, n - first + 1);
  if (count == 0 || count > available) count = available;
  if (count == 0) return SetResult(result, "0");  // the target stays as it was
  std::vector<std::string> values = Elements(source, first, first + count - 1);

  long old;
  bool target_set;
  if (!Count(target, &old, &target_set)) old = 0;
  long total = std::max(old, at + count - 1);
  if (insert) {
    if (at <= old && !Put(target, at + count, Elements(target, at, old))) return kIncorrectCall;
    total = std::max(old, at - 1) + count;
  }
  if (!Put(target, at, values) || !SetCount(target, total)) return kIncorrectCall;
  return SetResult(result, "0");
}

// SysStemDelete(stem, start [, count]): 0, or -1 when the elements are not
// all there.
APIRET SysStemDelete(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc < 2 || argc > 3 || !HasArg(argc, argv, 0) || !HasArg(argc, argv, 1))
    return kIncorrectCall;
  std::string stem = StemName(Arg(argc, argv, 0));
  long n, start = 0, count = 1;
  bool set;
  if (!Count(stem, &n, &set) || !WholeArg(argc, argv, 1, &start) ||
      !WholeArg(argc, argv, 2, &count))
    return kIncorrectCall;
  if (start < 1 || count < 1 || start > n || count > n - start + 1) return SetResult(result, "-1");
  if (!Put(stem, start, Elements(stem, start + count, n))) return kIncorrectCall;
  for (long i = n - count + 1; i <= n; ++i) DropVariable(stem + std::to_string(i));
  if (!SetCount(stem, n - count)) return kIncorrectCall;
  return SetResult(result, "0");
}

// SysStemInsert(stem, position, value): 0, or -1 when |position| is not
// 1 ... n + 1.
APIRET SysStemInsert(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc != 3 || !HasArg(argc, argv, 0) || !HasArg(argc, argv, 1) || !HasArg(argc, argv, 2))
    return kIncorrectCall;
  std::string stem = StemName(Arg(argc, argv, 0));
  long n, position = 0;
  bool set;
  if (!Count(stem, &n, &set) || !WholeArg(argc, argv, 1, &position)) return kIncorrectCall;
  if (position < 1 || position > n + 1) return SetResult(result, "-1");
  if (!Put(stem, position + 1, Elements(stem, position, n)) ||
      !Put(stem, position, {Arg(argc, argv, 2)}) || !SetCount(stem, n + 1))
    return kIncorrectCall;
  return SetResult(result, "0");
}

// SysDumpVariables([file]): every variable as Name=NAME, Value="value", to
// standard output or appended to |file|; -1 when the file cannot be opened.
APIRET SysDumpVariables(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc > 1 || !NameArg(argc, argv, 0)) return kIncorrectCall;
  std::FILE* out = stdout;
  if (HasArg(argc, argv, 0)) {
    out = std::fopen(Arg(argc, argv, 0).c_str(), "a");
    if (!out) return SetResult(result, "-1");
  }
  for (const auto& variable : AllVariables()) {
    std::fprintf(out, "Name=%s, Value=\"", variable.first.c_str());
    std::fwrite(variable.second.data(), 1, variable.second.size(), out);
    std::fputs("\"\n", out);
  }
  if (out != stdout) std::fclose(out);
  return SetResult(result, "0");
}

}  // namespace

Family StemFunctions() {
  return {
      {"SysStemSort", SysStemSort},
      {"SysStemCopy", SysStemCopy},
      {"SysStemDelete", SysStemDelete},
      {"SysStemInsert", SysStemInsert},
      {"SysDumpVariables", SysDumpVariables},
  };
}

}  // namespace rexxutil
