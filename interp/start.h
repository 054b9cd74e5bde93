// Every start of the interpreter: the program's own, and the nested starts
// that run a bundled module or a macro when the running program calls it.
// A nested start leaves its caller as a call of an external routine does:
// the caller's name (PARSE SOURCE, error messages), its open streams and
// its host-command environment are as they were; and the routine starts in
// the program's start environment, as the interpreter starts a routine in
// its caller's start environment.
#ifndef TEMPUS_INTERP_START_H_
#define TEMPUS_INTERP_START_H_

#define INCL_RXSYSEXIT
#define INCL_RXSUBCOM
#include <rexxsaa.h>

#include <string>

namespace interp {

// The program's own handler of host-command environment |name|.
void ServeEnvironment(const char* name, RexxSubcomHandler* handler);

// The handler of external function calls (an RXFNC exit) for every start,
// asked only for a name that |answers| (start.cc says why).
void ServeFunctionCalls(RexxExitHandler* handler, bool (*answers)(const std::string& name));

// Called once, when the outer start has expanded its image into the
// interpreter's own tree and before the program's first clause: from then
// on the interpreter never reads the image it was given.
void OnProgramLoaded(void (*loaded)());

// Runs |instore| (as RexxStart takes it) once under |name|, with
// |call_type| as PARSE SOURCE shows it. The outer start runs in
// |environment|; a nested one in the outer start's (started in
// another, start.cc says why), on a stack of its own that is sized
// for deeper chains of calls than the interpreter's own calls of external
// files reach: where even that runs out, the program ends with the
// interpreter's Error 11 (control stack full), raised at that call.
// A nested start takes at most kMostArguments arguments.
// |routine| is the call's name, for the ERROR condition an error raises.
APIRET Start(LONG argc, PRXSTRING argv, const std::string& name, PRXSTRING instore,
             const char* environment, LONG call_type, PSHORT return_code, PRXSTRING result,
             const std::string& routine = "");

// The interpreter's own limit for RexxStart.
constexpr LONG kMostArguments = 32;

// Stops the running program's call of |routine| with the interpreter's
// Error 40.4 (more than kMostArguments arguments).
[[noreturn]] void RaiseTooManyArguments(const std::string& routine);

// Whether a nested start runs: the streams stay open at its end.
bool Nested();

// How many nested starts are in progress (modules and macros alike).
int NestedStarts();

// In a child process that runs a program of its own: the starts in
// progress are its parent's, and the next start is an outer one.
void ForgetCallers();

// How the program ends when its stack ran full (after the interpreter's
// Error 11 was reported): |leave| is given the status, 256 - 11, and
// returns not. The launcher passes its reporter's way out; until then,
// output is flushed and _exit ends the process.
void OnStackFull(void (*leave)(int status));

// What ends the program when a C++ exception (std::bad_alloc, say) leaves
// a function that a nested start's program called (a RexxUtil function,
// the module loader): |failed| is called inside the handler, so that
// std::current_exception() is the exception, and returns not. The
// exception cannot go on past the nested starts' own stack, nor back into
// an interpreter whose frames it left; so the program ends as one does
// where the same exception reaches the launcher's outermost frame. The
// launcher passes the same report; without one, std::terminate.
void OnException(void (*failed)());

}  // namespace interp

#endif  // TEMPUS_INTERP_START_H_
