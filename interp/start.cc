#include "start.h"

#include <vector>

#include "internals.h"

namespace interp {
namespace {

const char kStartExit[] = "TEMPUS_START";
const char kFunctionExit[] = "TEMPUS_FUNCTIONS";
bool function_exit = false;
const char* served_name = nullptr;
RexxSubcomHandler* served_handler = nullptr;

// A start in progress. Each start of the interpreter makes its own state
// (internals.h), whose first field is the program's name, and when it ends
// puts its caller's state back with the name cleared. So each start takes
// its state and name once, from its first exit, and a nested start puts
// the name back when the caller's state is again the one it took.
struct Running {
  std::string name;
  void* state = nullptr;
  void* name_string = nullptr;
};
std::vector<Running> running;

bool Names(const void* string, const std::string& name) {
  auto s = static_cast<const Streng*>(string);
  return s && s->length == static_cast<int>(name.size()) &&
         name.compare(0, name.size(), s->text, name.size()) == 0;
}

LONG APIENTRY StartExit(LONG function, LONG, PEXIT) {
  if (function != RXINI || running.empty()) return RXEXIT_NOT_HANDLED;
  Running& start = running.back();
  void* state = WordAt(__regina_tsd, kSystemInfoAt);
  void* name = state ? WordAt(state, 0) : nullptr;
  if (Names(name, start.name)) {
    start.state = state;
    start.name_string = name;
  }
  return RXEXIT_NOT_HANDLED;
}

// The name of the caller's current ADDRESS environment; empty when it
// cannot be read.
std::string CallerEnvironment() {
  void* level = WordAt(__regina_tsd, kLevelAt);
  auto name = level ? static_cast<const Streng*>(WordAt(level, kEnvironmentAt)) : nullptr;
  if (!name || name->length <= 0 || name->length > 250) return "";
  return std::string(name->text, static_cast<size_t>(name->length));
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

}  // namespace

void ServeEnvironment(const char* name, RexxSubcomHandler* handler) {
  served_name = name;
  served_handler = handler;
  RexxRegisterSubcomExe(name, handler, nullptr);
}

void ServeFunctionCalls(RexxExitHandler* handler) {
  RexxRegisterExitExe(kFunctionExit, handler, nullptr);
  function_exit = true;
}

bool Nested() { return running.size() > 1; }

APIRET Start(LONG argc, PRXSTRING argv, const std::string& name, PRXSTRING instore,
             const char* environment, LONG call_type, PSHORT return_code, PRXSTRING result) {
  std::string caller_environment;
  if (!running.empty()) {
    caller_environment = CallerEnvironment();
    if (!caller_environment.empty()) environment = caller_environment.c_str();
    // A start adds its own entry for its environment and removes the first
    // entry of that name when it ends; but it adds one only when the first
    // entry is marked as served by a registered handler, and the entry that
    // the outer start added is not. So a nested start would remove the
    // caller's entry, and the caller's commands would then run as the
    // interpreter's own CMD runs them (no shell, no queue, RC -9).
    // Registering the handler again marks the first entry, so that the
    // nested start adds, and removes, an entry of its own.
    if (served_name) {
      RexxDeregisterSubcom(served_name, nullptr);
      RexxRegisterSubcomExe(served_name, served_handler, nullptr);
    }
  }
  running.push_back({name});
  APIRET status = RexxStart(argc, argv, name.c_str(), instore, environment, call_type, Exits(),
                            return_code, result);
  running.pop_back();
  if (!running.empty()) {
    Running& caller = running.back();
    if (caller.state && WordAt(__regina_tsd, kSystemInfoAt) == caller.state)
      *static_cast<void**>(caller.state) = caller.name_string;
  }
  return status;
}

}  // namespace interp

// The interpreter closes every stream at the end of each start (the only
// caller that asks for all of them to be closed, 1); a nested start leaves
// the caller's streams open and where they were, as a call of an external
// routine does.
extern "C" void __wrap___regina_CloseOpenFiles(interp::Tsd* tsd, int how) {
  if (!interp::Nested() || how != 1) __real___regina_CloseOpenFiles(tsd, how);
}
