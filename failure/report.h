// How the launcher says what went wrong and ends on it, in one place (as
// lua.c's l_message and report do for lua): every line on standard error
// starts with the program's name, and every way out on an error that the
// program did not make itself leaves here.
#ifndef TEMPUS_FAILURE_REPORT_H_
#define TEMPUS_FAILURE_REPORT_H_

#include <string>

namespace report {

// The name that messages start with: how the program was started
// (argv[0]); "rxlaunch" when that is empty.
void SetProgramName(const std::string& name);
const std::string& ProgramName();

// One line "NAME: |text|" on standard error.
void Message(const std::string& text);

// Ends the process at once with |status|: standard output and standard
// error flushed, no exit handlers or destructors run, so that it is safe
// from inside the interpreter.
[[noreturn]] void Leave(int status);

// The launcher's answer to a file it cannot run: "Error 4:  Cannot load
// exe, place exe in path", "Error 2:  Cannot load REXX information" or
// "Error 3:  Cannot access REXX binary image" (|number| 4, 2 or 3) on
// standard output, and |number| as the status; |why|, when given, first
// as a Message.
[[noreturn]] void CannotLoad(int number, const std::string& why = "");

}  // namespace report

#endif  // TEMPUS_FAILURE_REPORT_H_
