#include "start.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#include <ucontext.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "internals.h"
#include "stream_table.h"

// AddressSanitizer follows a switch of stacks when told of it.
#if defined(__SANITIZE_ADDRESS__)
#define TEMPUS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEMPUS_ASAN 1
#endif
#endif
#ifdef TEMPUS_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace interp {
namespace {

const char kStartExit[] = "TEMPUS_START";
const char kFunctionExit[] = "TEMPUS_FUNCTIONS";
bool function_exit = false;

void FlushAndExit(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(status);
}
void (*stack_full_exit)(int) = FlushAndExit;
void (*exception_exit)() = nullptr;
bool (*exit_answers)(const std::string& name) = nullptr;
const char kNestedEnvironment[] = "TEMPUS.NESTED.START";

// A start in progress. Each start of the interpreter makes its own state
// (internals.h), whose first field is the program's name, and when it ends
// puts its caller's state back with the name cleared. So each start takes
// its state and name once, from its first exit, and a nested start puts
// the name back when the caller's state is again the one it took.
struct Running {
  const char* name;
  const Streng* environment = nullptr;  // for a nested start: the program's
  void* state = nullptr;
  void* name_string = nullptr;
};
std::vector<Running> running;

bool Names(const void* string, const char* name) {
  auto s = static_cast<const Streng*>(string);
  size_t length = std::strlen(name);
  return s && s->length == static_cast<int>(length) && std::memcmp(s->text, name, length) == 0;
}

void (*program_loaded)() = nullptr;

// The interpreter started through RexxStart ends the program at once on
// SIGHUP, with Error 4 ("Program interrupted"), where regina's own program
// raises HALT at the next clause, described as "SIGHUP", as for SIGINT and
// SIGTERM. So SIGHUP gets the interpreter's handler of SIGINT, once the
// interpreter has set its handlers up (before the first program's RXINI).
void HaltOnHangup() {
  struct sigaction interrupt {};
  if (sigaction(SIGINT, nullptr, &interrupt) != 0) return;
  if (interrupt.sa_handler == SIG_DFL || interrupt.sa_handler == SIG_IGN) return;
  sigaction(SIGHUP, &interrupt, nullptr);
}

LONG APIENTRY StartExit(LONG function, LONG, PEXIT) {
  if (function != RXINI || running.empty()) return RXEXIT_NOT_HANDLED;
  if (running.size() == 1) HaltOnHangup();
  if (running.size() == 1 && program_loaded) {
    void (*loaded)() = program_loaded;
    program_loaded = nullptr;
    loaded();
  }
  Running& start = running.back();
  void* state = WordAt(__regina_tsd, kSystemInfoAt);
  void* name = state ? WordAt(state, 0) : nullptr;
  if (!Names(name, start.name)) return RXEXIT_NOT_HANDLED;
  start.state = state;
  start.name_string = name;
  // A nested start runs in the program's start environment, as the
  // interpreter starts a routine in its caller's start environment
  // (start.h says why it is started in another): both as its current
  // environment and as the one the routines it calls start in.
  void* level = WordAt(__regina_tsd, kLevelAt);
  if (start.environment && level) {
    Tsd* tsd = reinterpret_cast<Tsd*>(__regina_tsd);
    const char* text = start.environment->text;
    size_t length = static_cast<size_t>(start.environment->length);
    Streng* own = NewString(tsd, text, length);
    std::memcpy(static_cast<char*>(level) + kEnvironmentAt, &own, sizeof own);
    own = NewString(tsd, text, length);
    std::memcpy(static_cast<char*>(state) + kStateEnvironmentAt, &own, sizeof own);
    start.environment = nullptr;  // the exit may be called twice
  }
  return RXEXIT_NOT_HANDLED;
}

// The environment the program started in, as a counted string: set by
// the outer start (|name| not null), read by the nested ones.
const Streng* ProgramEnvironment(const char* name) {
  static std::vector<char> room;
  if (name) {
    size_t length = std::strlen(name);
    room.assign(offsetof(Streng, text) + length + 1, '\0');
    auto string = reinterpret_cast<Streng*>(room.data());
    string->length = string->room = static_cast<int>(length);
    std::memcpy(room.data() + offsetof(Streng, text), name, length);
  }
  return room.empty() ? nullptr : reinterpret_cast<const Streng*>(room.data());
}

RXSYSEXIT* Exits() {
  static bool registered = false;
  static RXSYSEXIT exits[3];
  if (!registered) {
    RexxRegisterExitExe(kStartExit, StartExit, nullptr);
    registered = true;
  }
  int n = 0;
  exits[n].sysexit_name = const_cast<char*>(kStartExit);
  exits[n++].sysexit_code = RXINI;
  if (function_exit) {
    exits[n].sysexit_name = const_cast<char*>(kFunctionExit);
    exits[n++].sysexit_code = RXFNC;
  }
  exits[n].sysexit_code = RXENDLST;
  return exits;
}

// The stack of the nested starts: address space taken once, when the
// program first calls a module or a macro, and its pages given as a chain
// of calls reaches them. A nested start takes a few KiB of it, the
// interpreter's own call of an external file less: 64 MiB hold a longer
// chain (on amd64 some 18,000 calls with Regina 3.6, 19,000 with 3.9.5)
// than the interpreter reaches on the usual 8 MiB stack (10,243 function
// calls and 11,875 subroutine calls with 3.6, 10,883 and 12,746 with 3.9.5),
// and bound what a runaway chain takes before it stops.
constexpr size_t kStackSize = size_t{64} << 20;
// Room left for the start of one more nested start and the first clauses
// of its program; with less, the call stops with Error 11.
constexpr size_t kStackReserve = size_t{256} << 10;
char* stack_low = nullptr;  // above its guard page
bool on_own_stack = false;

// Where the stack runs out, the program ends with the interpreter's
// Error 11, raised at the call that found too little room: its message and
// traceback are printed once, and the process ends with the status of that
// error. (Going back up the chain instead would have each call in it end
// with an error of its own, each printing a traceback as long as the
// chain.)
bool stack_full = false;

constexpr long kStackFull = 11;  // the interpreter's "Control stack full"

struct Call {
  LONG argc;
  PRXSTRING argv;
  const char* name;
  PRXSTRING instore;
  const char* environment;
  LONG call_type;
  PSHORT return_code;
  PRXSTRING result;
  APIRET status;
};
Call* pending = nullptr;
ucontext_t caller_context, start_context;

APIRET StartHere(Call* call) {
  return RexxStart(call->argc, call->argv, call->name, call->instore, call->environment,
                   call->call_type, Exits(), call->return_code, call->result);
}

#ifdef TEMPUS_ASAN
void* fake_stack = nullptr;
const void* caller_bottom = nullptr;
size_t caller_size = 0;
#endif

void StartPending() {
#ifdef TEMPUS_ASAN
  __sanitizer_finish_switch_fiber(nullptr, &caller_bottom, &caller_size);
#endif
  try {
    pending->status = StartHere(pending);
  } catch (...) {  // the base of this stack: nothing above it to catch it
    if (exception_exit) exception_exit();
    throw;
  }
#ifdef TEMPUS_ASAN
  __sanitizer_start_switch_fiber(nullptr, caller_bottom, caller_size);  // this stack ends
#endif
}

// Runs |to| until it ends (its uc_link is caller_context). With getcontext
// and setcontext rather than swapcontext, which AddressSanitizer reports
// at every use as a possible false positive.
void RunContext(const ucontext_t* to) {
  volatile bool back = false;
  getcontext(&caller_context);
  if (!back) {
    back = true;
#ifdef TEMPUS_ASAN
    __sanitizer_start_switch_fiber(&fake_stack, to->uc_stack.ss_sp, to->uc_stack.ss_size);
#endif
    setcontext(to);
  }
#ifdef TEMPUS_ASAN
  __sanitizer_finish_switch_fiber(fake_stack, nullptr, nullptr);
#endif
}

bool HaveStack() {
  if (stack_low) return true;
  void* low = mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (low == MAP_FAILED) return false;
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  mprotect(low, page, PROT_NONE);
  stack_low = static_cast<char*>(low) + page;
  return true;
}

// Runs the nested start of |call| on the stack of nested starts: switches
// to it for the first one, checks the room left in it for the others.
APIRET StartNested(Call* call) {
  if (on_own_stack) return StartHere(call);
  if (!HaveStack()) return StartHere(call);
  getcontext(&start_context);
  start_context.uc_stack.ss_sp = stack_low;
  start_context.uc_stack.ss_size = kStackSize - static_cast<size_t>(sysconf(_SC_PAGESIZE));
  start_context.uc_link = &caller_context;
  makecontext(&start_context, StartPending, 0);
  pending = call;
  on_own_stack = true;
  RunContext(&start_context);
  on_own_stack = false;
  return call->status;
}

// |text| as a counted string that the interpreter copies; it stays until
// the next call.
const Streng* AsStreng(const std::string& text) {
  static std::vector<char> room;
  room.assign(offsetof(Streng, text) + text.size() + 1, '\0');
  auto string = reinterpret_cast<Streng*>(room.data());
  string->length = string->room = static_cast<int>(text.size());
  std::memcpy(room.data() + offsetof(Streng, text), text.data(), text.size());
  return string;
}

}  // namespace

void RaiseTooManyArguments(const std::string& routine) {
  // The interpreter keeps the insert until the message is printed.
  static std::string name;
  name = routine;
  __regina_exiterror(40, 4, name.c_str(), static_cast<int>(kMostArguments));
}

void ServeEnvironment(const char* name, RexxSubcomHandler* handler) {
  RexxRegisterSubcomExe(name, handler, nullptr);
}

void OnProgramLoaded(void (*loaded)()) { program_loaded = loaded; }

void ServeFunctionCalls(RexxExitHandler* handler, bool (*answers)(const std::string& name)) {
  exit_answers = answers;
  RexxRegisterExitExe(kFunctionExit, handler, nullptr);
  function_exit = true;
}

bool Nested() { return running.size() > 1; }

int NestedStarts() { return running.empty() ? 0 : static_cast<int>(running.size()) - 1; }

void ForgetCallers() { running.clear(); }

void OnStackFull(void (*leave)(int status)) { stack_full_exit = leave; }

void OnException(void (*failed)()) { exception_exit = failed; }

namespace {

// Runs a start and repairs what it leaves of its caller's state; the
// caller's clause is |clause| (null for the outer start).
APIRET StartAndRepair(Call* call, const void* clause) {
  const Streng* caller_environment = nullptr;
  if (clause) {
    // A start adds its own entry for its environment and removes the first
    // entry of that name when it ends; but it adds one only when there is
    // no entry of that name yet, or the first is served by a registered
    // handler. So a nested start in the caller's environment would remove
    // the caller's entry (the interpreter's own SYSTEM, say), and the
    // caller's commands would then fail (RC 30), or for a served
    // environment run as the interpreter's own of that name runs them. A
    // nested start is therefore started in an environment that no program
    // names, whose entry it adds and removes; its exit then puts it in the
    // program's start environment.
    call->environment = kNestedEnvironment;
    caller_environment = ProgramEnvironment(nullptr);
  } else {
    ProgramEnvironment(call->environment);
  }
  // The call is one of the caller's calls in progress while it runs, as the
  // interpreter's own call of an external routine makes it.
  Tsd* tsd = reinterpret_cast<Tsd*>(__regina_tsd);
  void* caller_state = running.empty() ? nullptr : running.back().state;
  bool pushed = clause && caller_state;
  if (pushed) __regina_pushcallstack(tsd, clause);
  running.push_back({call->name, caller_environment});
  APIRET status = clause ? StartNested(call) : StartHere(call);
  running.pop_back();
  if (caller_state && WordAt(__regina_tsd, kSystemInfoAt) == caller_state) {
    *static_cast<void**>(caller_state) = running.back().name_string;
    if (pushed) __regina_popcallstack(tsd, -1);
  }
  // The interpreter leaves its clause pointer at the nested program's last
  // clause, which went with that program: the caller's clause again, so
  // that an error the call raises (Error 44 after a routine's error, say)
  // is reported at the call.
  if (clause) std::memcpy(__regina_tsd + kClauseAt, &clause, sizeof clause);
  return status;
}

}  // namespace

APIRET Start(LONG argc, PRXSTRING argv, const std::string& name, PRXSTRING instore,
             const char* environment, LONG call_type, PSHORT return_code, PRXSTRING result,
             const std::string& routine) {
  // Nothing in this frame needs undoing: the interpreter's errors and
  // conditions raised here jump over it.
  const void* clause = running.empty() ? nullptr : WordAt(__regina_tsd, kClauseAt);
  if (on_own_stack) {
    char here;
    if (static_cast<size_t>(&here - stack_low) < kStackReserve) {
      stack_full = true;
      // The traceback of the call alone: through every call of the chain
      // it would be longer than Regina 3.6's buffer for it holds.
      int zero = 0;
      for (const Running& start : running) {
        if (!start.state) continue;
        std::memcpy(static_cast<char*>(start.state) + kCallsAt, &zero, sizeof zero);
        std::memcpy(static_cast<char*>(start.state) + kNestingAt, &zero, sizeof zero);
      }
      __regina_exiterror(kStackFull, 0);
    }
  }
  Call call{argc, argv, name.c_str(), instore, environment, call_type, return_code, result, 0};
  APIRET status = StartAndRepair(&call, clause);
  if (stack_full) {
    stack_full = -static_cast<long>(status) == kStackFull;  // else SIGNAL ON SYNTAX took it
    if (stack_full) {
      stack_full_exit(static_cast<int>(256 - kStackFull));
      _exit(static_cast<int>(256 - kStackFull));  // |leave| returned after all
    }
  }
  // A routine that stopped with an error ends its call as the interpreter
  // ends a call of an external file that did: RC is set to the error's
  // number, "+++ RC=n +++" traced and ERROR raised, with the routine's name
  // as the description.
  auto error = -static_cast<long>(status);
  if (clause && error > 0 && error < 100) {
    // The name as the call gave it: a CALL clause has it; for a function
    // call (in an expression of the clause) it is |routine|.
    auto named = static_cast<const Streng*>(WordAt(clause, kClauseNameAt));
    if (call_type != RXSUBROUTINE || !named) named = AsStreng(routine);
    __regina_post_process_system_call(reinterpret_cast<Tsd*>(__regina_tsd), named,
                                      static_cast<int>(error), nullptr, clause);
  }
  return status;
}

}  // namespace interp

// With an RXFNC exit, the interpreter hands every name that is neither a
// built-in nor a registered function to the exit, and one that the exit
// does not handle ends the program with Error 43: no file on the search
// path, no command is looked for. So only a name that the exit answers goes
// to it; for any other, "no such function" sends the interpreter on to its
// own search, as without the exit.
extern "C" interp::Streng* __wrap___regina_call_unknown_external(interp::Tsd* tsd,
                                                                const interp::Streng* name,
                                                                const void* args, char called) {
  if (interp::exit_answers && name &&
      !interp::exit_answers(std::string(name->text, static_cast<size_t>(name->length))))
    return reinterpret_cast<interp::Streng*>(-1L);  // the interpreter's NOFUNC
  return __real___regina_call_unknown_external(tsd, name, args, called);
}

// The interpreter closes every stream at the end of each start (the only
// caller that asks for all of them to be closed, 1); a nested start leaves
// the caller's streams open and where they were, as a call of an external
// routine does. Its close of them all is made safe first (stream_table.h).
extern "C" void __wrap___regina_CloseOpenFiles(interp::Tsd* tsd, int how) {
  if (interp::Nested() && how == 1) return;
  if (how == 1) interp::UnchainStreams(tsd);
  __real___regina_CloseOpenFiles(tsd, how);
}
