// SysFileSearch: the lines of a file that hold a text.
#ifndef TEMPUS_REXXUTIL_FILE_SEARCH_H_
#define TEMPUS_REXXUTIL_FILE_SEARCH_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#define INCL_RXFUNC
#include <rexxsaa.h>

namespace rexxutil {

// SysFileSearch(target, file, stem [, options]): C matches case, N puts
// "number:" in front of each line.
RexxFunctionHandler SysFileSearch;

// How a search of a file ended.
enum class SearchEnd {
  kDone,
  kReadError,    // reading failed (errno set): the lines found before it have been passed on
  kLineTooLong,  // a line longer than |longest| holds the target: not passed on, search stopped
};

// The longest line the interpreter can hold as a value (its strings count
// their length in an int), less room for a line number in front.
constexpr size_t kLongestLine = 0x7fffffff - 32;

// Calls |found| with each line of the file |fd| that holds |target| (its
// number from 1 when |numbered|, else 0; the line without its "\n" or
// "\r\n"); the file is read in blocks, and a line is copied only when it
// is found. A line longer than |longest| is searched without being held.
SearchEnd SearchLines(int fd, const std::string& target, bool match_case, bool numbered,
                      const std::function<void(int64_t number, const char* line, size_t size)>& found,
                      size_t longest = kLongestLine);

}  // namespace rexxutil

#endif  // TEMPUS_REXXUTIL_FILE_SEARCH_H_
