// What every RexxUtil function does with its arguments, its result and the
// caller's variables.
#ifndef TEMPUS_REXXUTIL_CALL_H_
#define TEMPUS_REXXUTIL_CALL_H_

#include <time.h>

#include <string>
#include <utility>
#include <vector>

#define INCL_RXSHV
#define INCL_RXFUNC
#include <rexxsaa.h>

namespace rexxutil {

// A handler's answer for a call whose arguments are wrong: the interpreter
// raises "Incorrect call to routine" (Error 40).
constexpr APIRET kIncorrectCall = 40;
constexpr APIRET kValidCall = 0;

// Argument |i| (0-based): false when it is omitted or beyond |argc|.
bool HasArg(ULONG argc, const RXSTRING* argv, ULONG i);
std::string Arg(ULONG argc, const RXSTRING* argv, ULONG i);

// False when argument |i| holds a NUL byte, which would end it early as a
// file name: a name with one names no file, and is an incorrect call.
bool NameArg(ULONG argc, const RXSTRING* argv, ULONG i);

// Argument |i| as a whole number (blanks around it allowed; "2.0" and
// "1E3" are whole numbers too), into |value|.
// False when it is present but not a whole number within the range of a
// long; |value| keeps its default when the argument is omitted.
bool WholeArg(ULONG argc, const RXSTRING* argv, ULONG i, long* value);

// The first character of argument |i| in upper case, or |fallback| when
// the argument is omitted or empty.
char OptionArg(ULONG argc, const RXSTRING* argv, ULONG i, char fallback);

// Puts |value| into the handler's result, in the interpreter's buffer when
// it fits and in storage from RexxAllocateMemory otherwise.
APIRET SetResult(PRXSTRING result, const std::string& value);

// Puts the number |code| into the result: the answer of every function
// that answers with an error number (0 for done).
APIRET Answer(PRXSTRING result, long code);

// A file's time as the program's clock has it: moved as libfaketime moves
// file times, when the stub's clock follows faketime (libc/), else |real|.
time_t ShownFileTime(const struct timespec& real);

// The caller's variables, by their symbolic names ("LIST.3", "X").
bool SetVariable(const std::string& name, const std::string& value);
bool GetVariable(const std::string& name, std::string* value);  // false when unset
bool DropVariable(const std::string& name);  // a stem name drops the whole stem

// Every variable of the caller, in the interpreter's order, as (name,
// value) pairs.
std::vector<std::pair<std::string, std::string>> AllVariables();

// A stem name as a function receives it ("files", "Files.") made into the
// form the variable pool takes: upper case, with one trailing period.
std::string StemName(const std::string& argument);

// NAME.0 = the count, NAME.1 ... NAME.n = |values|.
bool SetStem(const std::string& stem, const std::vector<std::string>& values);

}  // namespace rexxutil

#endif  // TEMPUS_REXXUTIL_CALL_H_
