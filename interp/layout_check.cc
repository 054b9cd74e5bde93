#include "layout_check.h"

#define INCL_RXSUBCOM
#define INCL_RXFUNC
#define INCL_RXSYSEXIT
#include <rexxsaa.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "image_tree.h"
#include "internals.h"
#include "stream_table.h"
#include "variables.h"

// The check runs one program through the interpreter and looks at the
// interpreter's state from inside it: from a registered function, from a
// command handler and from the wrapped functions below. Every read of the
// state goes through SafeRead, so that a wrong offset is reported, not
// followed into a crash.

namespace interp {
namespace {

constexpr char kName[] = "tempus-layout-check";
constexpr char kEnvironment[] = "TEMPUSCHECK";
constexpr char kRoutineEnvironment[] = "TEMPUSROUTINE";  // of an internal routine
constexpr char kCommand[] = "check command";
constexpr char kFunction[] = "TEMPUSCHECK";
constexpr int kCommandCode = 77;
constexpr int kQueryAnswer = 42;
constexpr int kCallLine = 10;  // of the check's call, in the program below

std::string differences;

void Differs(const std::string& what) { differences += what + "\n"; }

std::string Hex(size_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%#zx", value);
  return text;
}

// Copies |size| bytes at |address| through a pipe, which refuses an
// address that is not mapped instead of faulting.
bool SafeRead(const void* address, void* out, size_t size) {
  if (!address) return false;
  int ends[2];
  if (pipe(ends) != 0) return false;
  bool read_all = write(ends[1], address, size) == static_cast<ssize_t>(size) &&
                  read(ends[0], out, size) == static_cast<ssize_t>(size);
  close(ends[0]);
  close(ends[1]);
  return read_all;
}

bool SafeWord(const void* base, size_t offset, void** word) {
  return SafeRead(static_cast<const char*>(base) + offset, word, sizeof *word);
}

// Whether |address| holds a counted string with |text|.
bool IsString(const void* address, const std::string& text) {
  int length = 0;
  if (!SafeRead(address, &length, sizeof length) || length != static_cast<int>(text.size()))
    return false;
  std::string found(text.size(), '\0');
  return SafeRead(static_cast<const char*>(address) + offsetof(Streng, text), &found[0],
                  found.size()) &&
         found == text;
}

std::string Text(const Streng* string) {
  return string ? std::string(string->text, static_cast<size_t>(string->length)) : "";
}

// Where in the state pointers to a structure whose word at |inner| is a
// string with |text| are, for the message; when there are none, where
// pointers to one with the string at another offset are.
std::string FindInState(size_t inner, const std::string& text) {
  std::string found, elsewhere;
  for (size_t at = 0; at < 0x1000; at += sizeof(void*)) {
    void *outer, *string;
    if (!SafeWord(__regina_tsd, at, &outer)) break;
    if (SafeWord(outer, inner, &string) && IsString(string, text))
      found += (found.empty() ? "found at __regina_tsd+" : ", +") + Hex(at);
    for (size_t other = 0; other < 0x200 && found.empty(); other += sizeof(void*)) {
      if (SafeWord(outer, other, &string) && IsString(string, text))
        elsewhere += (elsewhere.empty() ? "" : ", ") + std::string("__regina_tsd+") + Hex(at) +
                     " with it at +" + Hex(other);
    }
  }
  if (!found.empty()) return found;
  return elsewhere.empty() ? "not found near __regina_tsd" : "found at " + elsewhere;
}

// The running program's name and current environment, as internals.h
// says where they are.
void CheckState(const char* when, const std::string& name, const std::string& environment) {
  void *info, *running_name, *level, *environment_name;
  if (!SafeWord(__regina_tsd, kSystemInfoAt, &info) || !SafeWord(info, 0, &running_name) ||
      !IsString(running_name, name))
    Differs(std::string(when) + ": the running program's name is not first in the state at "
            "__regina_tsd+" + Hex(kSystemInfoAt) + " (" + FindInState(0, name) + ")");
  if (!SafeWord(__regina_tsd, kLevelAt, &level) ||
      !SafeWord(level, kEnvironmentAt, &environment_name) ||
      !IsString(environment_name, environment))
    Differs(std::string(when) + ": the current environment is not at +" + Hex(kEnvironmentAt) +
            " in the level at __regina_tsd+" + Hex(kLevelAt) + " (level " +
            FindInState(kEnvironmentAt, environment) + ")");
}

APIRET Run(const std::string& program, const char* name, const char* environment,
           LONG call_type, std::string* result, PRXSYSEXIT exits = nullptr) {
  RXSTRING instore[2];
  MAKERXSTRING(instore[0], const_cast<char*>(program.data()), program.size());
  MAKERXSTRING(instore[1], nullptr, 0);
  RXSTRING answer;
  MAKERXSTRING(answer, nullptr, 0);
  SHORT rc = 0;
  APIRET status = RexxStart(0, nullptr, name, instore, environment, call_type, exits, &rc,
                            &answer);
  if (answer.strptr) {
    *result = std::string(answer.strptr, answer.strlength);
    RexxFreeMemory(answer.strptr);
  }
  if (instore[1].strptr) RexxFreeMemory(instore[1].strptr);
  return status;
}

// Two names of one bucket of the interpreter's table of streams, both of
// one file, which the check's program opens in this order and leaves open.
constexpr char kFirstStream[] = "/dev/null";
constexpr char kSecondStream[] = "///////////dev//////null";

// Whether the open streams are as internals.h has them, at the end of
// the start that opened them: the second is on the list of all streams
// before the first, and its bucket's chain goes on to it.
bool CheckStreams(const void* tsd) {
  void *table = nullptr, *box = nullptr, *second = nullptr;
  if (SafeWord(tsd, streams::kTableAt, &table))
    SafeWord(table, streams::kMostRecentAt, &box);
  for (int n = 0; box && n < 20 && !second; ++n) {
    void* name;
    if (SafeWord(box, streams::kNameAt, &name) && IsString(name, kSecondStream)) second = box;
    else if (!SafeWord(box, streams::kOlderAt, &box)) break;
  }
  void *first = nullptr, *name = nullptr, *next = nullptr, *prev = nullptr;
  bool found = second && SafeWord(second, streams::kOlderAt, &first) &&
               SafeWord(first, streams::kNameAt, &name) && IsString(name, kFirstStream) &&
               SafeWord(second, streams::kNextAt, &next) && next == first &&
               SafeWord(first, streams::kPrevAt, &prev) && prev == second;
  if (!found)
    Differs("the open streams are not in the table at __regina_tsd+" + Hex(streams::kTableAt) +
            " with each box's prev, next, older and name at +" + Hex(streams::kPrevAt) + ", +" +
            Hex(streams::kNextAt) + ", +" + Hex(streams::kOlderAt) + " and +" +
            Hex(streams::kNameAt));
  return found;
}

bool in_check = false;
bool in_streams_check = false, streams_checked = false;
int streams_closed_with = -1;
bool command_seen = false;
void* caller_state = nullptr;

int IntAt(const void* base, size_t offset) {
  int value = -1;
  if (!SafeRead(static_cast<const char*>(base) + offset, &value, sizeof value)) return -1;
  return value;
}

// The exit of the nested starts of the check. The interpreter links a
// nested start's state to its caller's itself (the traceback goes on
// there), with the nesting that its caller's calls give; when told to, the
// exit then clears the calls and the nesting of both, as start.cc does
// where the stack runs out.
bool clear_chain = false, cleared = false;
int saved_calls = 0, saved_nesting = 0;

LONG APIENTRY NestedExit(LONG function, LONG, PEXIT) {
  void* state;
  if (function != RXINI || !SafeWord(__regina_tsd, kSystemInfoAt, &state) || !state ||
      state == caller_state)
    return RXEXIT_NOT_HANDLED;
  int nesting = IntAt(caller_state, kNestingAt) + IntAt(caller_state, kCallsAt);
  if (IntAt(state, kCallsAt) != 0 || IntAt(state, kNestingAt) != nesting) {
    Differs("a nested start's state has not its calls at +" + Hex(kCallsAt) + " (0) and its "
            "nesting at +" + Hex(kNestingAt) + " (" + std::to_string(nesting) + ")");
    return RXEXIT_NOT_HANDLED;
  }
  if (clear_chain) {
    cleared = true;
    saved_calls = IntAt(caller_state, kCallsAt);
    saved_nesting = IntAt(caller_state, kNestingAt);
    int zero = 0;
    for (void* each : {state, caller_state}) {
      std::memcpy(static_cast<char*>(each) + kCallsAt, &zero, sizeof zero);
      std::memcpy(static_cast<char*>(each) + kNestingAt, &zero, sizeof zero);
    }
  }
  return RXEXIT_NOT_HANDLED;
}

// Runs |program| as a nested start; returns what it wrote on standard
// error.
std::string RunNested(const std::string& program) {
  static bool registered = false;
  if (!registered) RexxRegisterExitExe("TEMPUSNESTED", NestedExit, nullptr);
  registered = true;
  RXSYSEXIT exits[2];
  exits[0].sysexit_name = const_cast<char*>("TEMPUSNESTED");
  exits[0].sysexit_code = RXINI;
  exits[1].sysexit_code = RXENDLST;
  std::fflush(stderr);
  int saved = dup(2);
  std::FILE* said = std::tmpfile();
  if (saved < 0 || !said) return "";
  dup2(fileno(said), 2);
  std::string result;
  Run(program, "inner", nullptr, RXSUBROUTINE, &result, exits);
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string text;
  std::rewind(said);
  for (int c; (c = std::fgetc(said)) != EOF;) text += static_cast<char>(c);
  std::fclose(said);
  return text;
}

// What a nested start wrote, against what it should have begun with.
void CheckSaid(const char* when, const std::string& said, const std::string& expected) {
  if (said.compare(0, expected.size(), expected) != 0)
    Differs(std::string(when) + " gives the trace and traceback \"" + said + "\", not \"" +
            expected + "...\"");
}

// The clause that calls the check, and the calls in progress: as the
// interpreter's own call of an external routine uses them.
void CheckCall() {
  void *clause, *routine;
  if (!SafeWord(__regina_tsd, kClauseAt, &clause) || IntAt(clause, kClauseLineAt) != kCallLine ||
      !SafeWord(clause, kClauseNameAt, &routine) || !IsString(routine, kFunction)) {
    Differs("the clause being run is not at __regina_tsd+" + Hex(kClauseAt) +
            " with its line at +" + Hex(kClauseLineAt) + " and its routine at +" +
            Hex(kClauseNameAt));
    return;
  }
  if (IntAt(caller_state, kCallsAt) != 1 || IntAt(caller_state, kNestingAt) != 0) {
    Differs("the calls in progress and the nesting are not at +" + Hex(kCallsAt) + " and +" +
            Hex(kNestingAt) + " in the running program's state");
    return;
  }
  Tsd* tsd = reinterpret_cast<Tsd*>(__regina_tsd);
  __regina_pushcallstack(tsd, clause);
  const std::string program = "trace a; y = 1\nx = 'a' + 1";
  // Two calls in progress: each line of the nested start two places in,
  // and the traceback on through the caller's calls.
  CheckSaid("a nested start", RunNested(program),
            "     1 *-*   y = 1\n"
            "     2 *-*   x = 'a' + 1\n"
            "     2 +++       x = 'a' + 1\n"
            "    " + std::to_string(kCallLine) + " +++    call " + kFunction + " arg(1)\n"
            "     3 +++ call routine version\n");
  if (IntAt(caller_state, kCallsAt) != 2)
    Differs("the calls in progress are not one more after a push");
  // With the calls and the nesting cleared: the nested start's lines alone.
  clear_chain = true;
  CheckSaid("a nested start with the calls and the nesting cleared", RunNested(program),
            "     1 *-* y = 1\n"
            "     2 *-* x = 'a' + 1\n"
            "     2 +++ x = 'a' + 1\n"
            "Error 41");
  clear_chain = false;
  if (cleared) {
    std::memcpy(static_cast<char*>(caller_state) + kCallsAt, &saved_calls, sizeof saved_calls);
    std::memcpy(static_cast<char*>(caller_state) + kNestingAt, &saved_nesting,
                sizeof saved_nesting);
  }
  __regina_popcallstack(tsd, -1);
  if (IntAt(caller_state, kCallsAt) != 1)
    Differs("the calls in progress are not one less after a pop");
  Streng* copy = NewString(tsd, kFunction, std::strlen(kFunction));
  if (Text(copy) != kFunction || !IsString(copy, kFunction))
    Differs("a string of the interpreter is not made as internals.h has it");
  __regina_give_a_strengTSD(tsd, copy);
  __regina_post_process_system_call(tsd, static_cast<Streng*>(routine), 41, nullptr, clause);
}

// Called from the program with its version: looks at the state, then runs
// a nested start and looks at what the caller finds after it.
APIRET APIENTRY CheckFunction(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  std::string version = argc > 0 ? std::string(argv[0].strptr, argv[0].strlength) : "";
  if (version != kVerifiedVersion)
    Differs("the interpreter is \"" + version + "\", not \"" + kVerifiedVersion + "\"");
  CheckState("in a call from an internal routine", kName, kRoutineEnvironment);
  if (!SafeWord(__regina_tsd, kSystemInfoAt, &caller_state)) return 0;
  CheckCall();
  // Elements set directly, as variables.cc sets them: the program reads
  // them back, over a stem's default value.
  DirectVariables direct;
  direct.Set("DIRECT.2", "tw", "o");
  direct.Set("SHARED.X", "", "");
  direct.Set("SHARED.LONG_TAIL_OF_MORE_THAN_THIRTY_TWO_BYTES", "long", "");

  void* before = WordAt(__regina_tsd, kSystemInfoAt);
  std::string inner;
  Run("return 'inner'", "inner", nullptr, RXFUNCTION, &inner);
  void *after, *name;
  if (!SafeWord(__regina_tsd, kSystemInfoAt, &after) || after != before ||
      !SafeWord(after, 0, &name) || name != nullptr)
    Differs("a nested start does not leave the caller's state in place with its name cleared");
  std::strcpy(result->strptr, "0");
  result->strlength = 1;
  return 0;
}

APIRET APIENTRY CommandHandler(PRXSTRING, PUSHORT flags, PRXSTRING result) {
  *flags = RXSUBCOM_ERROR;  // the wrapper turns it into a failure
  std::strcpy(result->strptr, "1");
  result->strlength = 1;
  return 0;
}

// The parse tree in the image of a small program, read as rxpack reads
// it (image_tree.h): each kind of node it reads, found where the program
// has it.
void CheckImage() {
  const std::string program = "call Alpha 'one', two\n"
                              "Beta: interpret 'nop'; interpret 'say' x\n"
                              "trace value t\n"
                              "y = 'Gamma'('three') delta()\n";
  RXSTRING instore[2];
  MAKERXSTRING(instore[0], const_cast<char*>(program.data()), program.size());
  MAKERXSTRING(instore[1], nullptr, 0);
  RXSTRING argument;
  MAKERXSTRING(argument, const_cast<char*>("//T"), 3);
  SHORT rc = 0;
  RexxStart(1, &argument, "tempus-image-check", instore, "SYSTEM", RXCOMMAND, nullptr, &rc,
            nullptr);
  std::string image;
  if (instore[1].strptr) {
    image.assign(instore[1].strptr, instore[1].strlength);
    RexxFreeMemory(instore[1].strptr);
  }
  if (sizeof(void*) != 8) return;  // 64-bit images only
  using namespace image_tree;
  Tree tree;
  if (!tree.Open(image)) {
    Differs("an image's node table is not at +" + Hex(image::kNodeTableAt) + " with " +
            Hex(image::kNodeCountAt) + " nodes of " + Hex(image::kNodeSize) +
            " bytes, each with its index at +" + Hex(image::kIndexAt));
    return;
  }
  using Arguments = std::vector<std::optional<std::string>>;
  bool call = false, label = false, constant = false, built = false, trace = false,
       by_string = false, by_symbol = false;
  for (size_t i = 0; i < tree.size(); ++i) {
    Node node = tree.At(i);
    std::string name = node.name.value_or("");
    std::vector<std::string> literals;
    tree.Literals(node.child[0], &literals);
    switch (node.type) {
      case kCall:
        call |= name == "ALPHA" && tree.Arguments(node.child[0]) == Arguments{"one", std::nullopt};
        break;
      case kLabel: label |= name == "BETA"; break;
      case kInterpret:
        constant |= tree.Literal(node.child[0]) == std::string("nop");
        built |= !tree.Literal(node.child[0]) && literals == std::vector<std::string>{"say"};
        break;
      case kTrace: trace |= !node.name && tree.Has(node.child[0]); break;
      case kStringFunction:
        by_string |= name == "Gamma" && tree.Arguments(node.child[0]) == Arguments{"three"};
        break;
      case kSymbolFunction:
        by_symbol |= name == "DELTA" && tree.Arguments(node.child[0]).empty();
        break;
      default: break;
    }
  }
  std::string missing;
  if (!call) missing += " CALL Alpha 'one', two;";
  if (!label) missing += " the label Beta;";
  if (!constant) missing += " INTERPRET 'nop';";
  if (!built) missing += " INTERPRET 'say' x;";
  if (!trace) missing += " TRACE VALUE t;";
  if (!by_string) missing += " 'Gamma'('three');";
  if (!by_symbol) missing += " delta();";
  if (!missing.empty())
    Differs("an image's nodes, with their names at +" + Hex(image::kNameAt) +
            ", their children at +" + Hex(image::kChildrenAt) +
            " and the node types of internals.h, have no" + missing);
}

}  // namespace

std::string LayoutDifferences() {
  differences.clear();
#ifdef TEMPUS_UNVERIFIED_BUILD
  Differs("internals.h has no values for \"" TEMPUS_REGINA_VERSION "\" (TEMPUS_REGINA " +
          std::to_string(TEMPUS_REGINA) + "); what follows is compared with those of \"" +
          kVerifiedVersion + "\"");
#endif
  RexxRegisterFunctionExe(kFunction, CheckFunction);
  RexxRegisterSubcomExe(kEnvironment, CommandHandler, nullptr);
  std::string program = std::string("trace off; address ") + kEnvironment + "\n" +
                        "parse version version\n"
                        "call routine version\n"
                        "call on error name erred; call on failure name failed\n"
                        "'" + kCommand + "'\n"
                        "return seen RxFuncQuery('Check.Query')"
                        " RxFuncAdd('one', 'two', 'three') routine_said direct_said"
                        " upper('foobar', 2, 10, '*') lower('FOOBAR', 5)\n"
                        "erred: seen = 'ERROR'; return\n"
                        "failed: seen = 'FAILURE'; return\n"
                        "routine: address " + kRoutineEnvironment + "; call on error name called;"
                        " shared. = 'none'\n"
                        "call " + kFunction + " arg(1); routine_said = rc routine_said;"
                        " direct_said = '['shared.x']' shared.long_tail_of_more_than_thirty_two_bytes"
                        " shared.y direct.2; return\n"
                        "called: routine_said = condition('D'); return\n";
  in_check = true;
  std::string result;
  APIRET status = Run(program, kName, "SYSTEM", RXCOMMAND, &result);
  in_check = false;
  RexxDeregisterFunction(kFunction);
  RexxDeregisterSubcom(kEnvironment, nullptr);
  std::string expected = std::string("FAILURE ") + std::to_string(kQueryAnswer) + " " +
                         std::to_string(kQueryAnswer + 1) + " 41 " + kFunction +
                         " [] long none two fOOBAR**** FOOBar";
  if (status != 0 || result != expected)
    Differs("the check's program answered \"" + result + "\" (status " +
            std::to_string(status) + "), not \"" + expected + "\"");
  if (!command_seen) Differs("the command handler's call was not seen as internals.h has it");
  if (streams_closed_with != 1)
    Differs("the end of a start did not close every stream as internals.h has it");
  CheckImage();
  std::string ignored;
  streams_checked = false;
  in_streams_check = true;
  Run(std::string("call stream '") + kFirstStream + "', 'C', 'OPEN READ'; call stream '" +
          kSecondStream + "', 'C', 'OPEN READ'",
      "tempus-streams-check", nullptr, RXCOMMAND, &ignored);
  in_streams_check = false;
  if (!streams_checked) Differs("the end of a start did not close the streams it left open");
  return differences;
}

}  // namespace interp

// The wrappers of the check: each looks at its arguments as the launcher's
// do, and answers so that the program shows it was reached.
using interp::ParamBox;
using interp::Streng;
using interp::Tsd;

namespace {

bool IsArgument(const ParamBox* box, const std::string& text) {
  void* value = nullptr;
  return interp::SafeRead(&box->value, &value, sizeof value) && interp::IsString(value, text);
}

Streng* Answer(Tsd* tsd, Streng* answer, int value) {
  __regina_give_a_strengTSD(tsd, answer);
  return interp::NewNumber(tsd, value);
}

}  // namespace

extern "C" {

Streng* __wrap___regina_SubCom(Tsd* tsd, const Streng* command, const Streng* environment,
                               int* rc) {
  Streng* text = __real___regina_SubCom(tsd, command, environment, rc);
  if (!interp::in_check) return text;
  interp::command_seen = true;
  if (interp::Text(command) != interp::kCommand || interp::Text(environment) != interp::kEnvironment)
    interp::Differs("the command handler's call does not take (state, command, environment, rc)");
  else
    *rc = -interp::kCommandCode;
  return text;
}

void __wrap___regina_CloseOpenFiles(Tsd* tsd, int how) {
  if (interp::in_check && static_cast<void*>(tsd) == __regina_tsd && how == 1)
    interp::streams_closed_with = how;
  if (interp::in_streams_check && how == 1 && !interp::streams_checked) {
    interp::streams_checked = true;
    // Where the table is not as internals.h has it, its streams stay open:
    // the close of them all would go wrong, unchained or not.
    if (!interp::CheckStreams(tsd)) return;
    interp::UnchainStreams(tsd);
  }
  __real___regina_CloseOpenFiles(tsd, how);
}

Streng* __wrap___regina_rex_rxfuncquery(Tsd* tsd, const ParamBox* args) {
  Streng* answer = __real___regina_rex_rxfuncquery(tsd, args);
  if (!interp::in_check) return answer;
  void* next = &answer;
  if (!IsArgument(args, "Check.Query") || !interp::SafeRead(&args->next, &next, sizeof next) ||
      next != nullptr) {
    interp::Differs("a built-in function's argument list is not as internals.h has it");
    return answer;
  }
  return Answer(tsd, answer, interp::kQueryAnswer);
}

Streng* __wrap___regina_rex_rxfuncadd(Tsd* tsd, const ParamBox* args) {
  Streng* answer = __real___regina_rex_rxfuncadd(tsd, args);
  if (!interp::in_check) return answer;
  if (!IsArgument(args, "one") || !IsArgument(args->next, "two") ||
      !IsArgument(args->next->next, "three")) {
    interp::Differs("a built-in function's argument list is not as internals.h has it");
    return answer;
  }
  return Answer(tsd, answer, interp::kQueryAnswer + 1);
}

}  // extern "C"
