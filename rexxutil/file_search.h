// SysFileSearch: the lines of a file that hold a text.
#ifndef TEMPUS_REXXUTIL_FILE_SEARCH_H_
#define TEMPUS_REXXUTIL_FILE_SEARCH_H_

#include <functional>
#include <string>

#define INCL_RXFUNC
#include <rexxsaa.h>

namespace rexxutil {

// SysFileSearch(target, file, stem [, options]): C matches case, N puts
// "number:" in front of each line.
RexxFunctionHandler SysFileSearch;

// Calls |found| with each line of the file |fd| that holds |target| (its
// number from 1 when |numbered|, else 0; the line without its "\n" or
// "\r\n"); the file is read in blocks, and a line is copied only when it
// is found. False on a read error (the lines found before it have been
// passed on).
bool SearchLines(int fd, const std::string& target, bool match_case, bool numbered,
                 const std::function<void(long number, const char* line, size_t size)>& found);

}  // namespace rexxutil

#endif  // TEMPUS_REXXUTIL_FILE_SEARCH_H_
