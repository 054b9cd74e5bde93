// The process status that a program's EXIT (or RETURN) value gives.
#ifndef TEMPUS_LAUNCHER_EXIT_STATUS_H_
#define TEMPUS_LAUNCHER_EXIT_STATUS_H_

#include <string_view>

namespace launcher {

// |value| read as a REXX number: a whole number from 0 to 255 is the
// status itself, any other whole number (negative, or above 255) gives 255,
// so that a failure never reads as success. A value that is not a whole
// number (1.5, a word, an empty string) gives 0. Blanks around the number
// and after its sign are allowed, as in REXX; 1e1, 10.0 and 100E-1 are 10.
int ExitStatusOf(std::string_view value);

}  // namespace launcher

#endif  // TEMPUS_LAUNCHER_EXIT_STATUS_H_
