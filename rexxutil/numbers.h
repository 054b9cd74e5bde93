// Numbers as RexxUtil functions take them in their arguments.
#ifndef TEMPUS_REXXUTIL_NUMBERS_H_
#define TEMPUS_REXXUTIL_NUMBERS_H_

#include <string>

namespace rexxutil {

// A REXX number ("3", " 2.50 ", "-1E3"), blanks around it allowed; false
// for anything else, infinities and NaNs included.
bool ParseNumber(const std::string& text, double* value);

// A REXX number with no fraction, from |low| to |high|.
bool ParseWhole(const std::string& text, long low, long high, long* value);

}  // namespace rexxutil

#endif  // TEMPUS_REXXUTIL_NUMBERS_H_
