// UPPER and LOWER as the interpreter defines them, without its fault: its
// own copies the whole string into a result of |length| bytes and changes
// the case of as many bytes as the string has from |start| on, so that a
// start past the end or a length shorter than the string writes past the
// result (SIGSEGV for upper(copies('a', 100000), 100002, 1)). The link
// puts these in place of the interpreter's functions (-Wl,--wrap); the
// arguments are checked by the interpreter's own checks, with its errors.
#ifndef TEMPUS_INTERP_CASE_CHANGE_H_
#define TEMPUS_INTERP_CASE_CHANGE_H_

#include <string>

namespace interp {

// Changes the case of a run of bytes in place.
using CaseChanger = void (*)(void* bytes, int length);

// The interpreter's answer, where it does not fault, for |text| with the
// arguments |start| (1 or more) and |length| (0 or more) and |pad|: the
// bytes from |start| on, at most |length| and no further than the text,
// changed; then, when |length| exceeds the text's length, |pad| up to
// |length| bytes in all (so upper('foobar', 2, 10, '*') is 'fOOBAR****').
std::string ChangeCase(const std::string& text, long start, long length, char pad,
                       CaseChanger change);

}  // namespace interp

#endif  // TEMPUS_INTERP_CASE_CHANGE_H_
