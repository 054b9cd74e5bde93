// The return code that the interpreter reports for a command of the CMD
// environment: traced as "+++ RC=n +++", ERROR when positive, FAILURE
// when negative, as for a command of its own SYSTEM environment.
//
// For a registered environment the interpreter takes the handler's flag
// (1 for error, 2 for failure) as that code: every failing command would
// trace as RC=1 or RC=2 and raise ERROR, never FAILURE. The launcher is
// linked with --wrap for the interpreter's call of a registered handler,
// and the wrapper puts in the code that the handler left here.
//
// The same wrapper cuts the command text, which the interpreter hands over
// as its own copy and then shows as the condition's description, to what
// the handler ran: the interpreter's SYSTEM environment shows
// "ls | rxqueue" as "ls " there, without the queue redirection.
#ifndef TEMPUS_INTERP_COMMAND_CODE_H_
#define TEMPUS_INTERP_COMMAND_CODE_H_

#include <string>

// Called by the handler before it returns: |code| is the command's return
// code; |description|, when it is not empty, what the command text is cut
// to (a part of it, never longer).
namespace interp {

void SetCommandCode(int code, const std::string& description = "");

}  // namespace interp

#endif  // TEMPUS_INTERP_COMMAND_CODE_H_
