// For the unit tests: runs a REXX program in this process, with every
// function of the library registered under its name, and gives back what
// it said (SAY and the interpreter's messages), one line each.
#ifndef TEMPUS_REXXUTIL_RUN_REXX_TEST_UTIL_H_
#define TEMPUS_REXXUTIL_RUN_REXX_TEST_UTIL_H_

#include <string>

namespace rexxutil {

std::string RunRexx(const std::string& source);

}  // namespace rexxutil

#endif  // TEMPUS_REXXUTIL_RUN_REXX_TEST_UTIL_H_
