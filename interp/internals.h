// The interpreter's internals that this program touches beyond its public
// API (rexxsaa.h): a few structures, some words of its state, the layout
// of the parse tree in its images and the functions that the link wraps.
// The values are given for each interpreter build they were verified
// against; docs/interpreter.md says what each is for and how a new build
// is verified. The build that is linked is read from its libregina.a at
// build time (interpreter_build.h, TEMPUS_REGINA), and a build step runs
// layout_check.cc against that libregina.a (a cross build's under its
// emulator), so that nothing links when any value differs. Nothing outside
// this folder names an internal symbol.
#ifndef TEMPUS_INTERP_INTERNALS_H_
#define TEMPUS_INTERP_INTERNALS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "interpreter_build.h"

// Each offset for the word size of the build: in the 64-bit one first, the
// 32-bit one second.
#if UINTPTR_MAX > 0xffffffffu
#define TEMPUS_OFFSET(bits64, bits32) bits64
#else
#define TEMPUS_OFFSET(bits64, bits32) bits32
#endif

// One table for each verified build. The image's layout is read only where
// the build writes 64-bit images; its node types are the same in both.
#if TEMPUS_REGINA == 30600
// Regina 3.6 as Debian 12 builds it (libregina3-dev 3.6-2.4), on all nine
// of its architectures: amd64, arm64, mips64el, ppc64el and s390x share the
// 64-bit offsets, armel, armhf, i386 and mipsel the 32-bit ones; byte order
// changes none of them.
#define TEMPUS_VERIFIED_VERSION "REXX-Regina_3.6 5.00 31 Dec 2011"
#define TEMPUS_SYSTEM_INFO_AT TEMPUS_OFFSET(0x160, 0xc4)
#define TEMPUS_LEVEL_AT TEMPUS_OFFSET(0x168, 0xc8)
#define TEMPUS_CLAUSE_AT TEMPUS_OFFSET(0x180, 0xd8)
#define TEMPUS_CALLS_AT TEMPUS_OFFSET(0x48, 0x28)
#define TEMPUS_NESTING_AT TEMPUS_OFFSET(0xd8, 0x80)
#define TEMPUS_ENVIRONMENT_AT TEMPUS_OFFSET(0x40, 0x28)
#define TEMPUS_CLAUSE_LINE_AT TEMPUS_OFFSET(0x8, 0x8)
#define TEMPUS_CLAUSE_NAME_AT TEMPUS_OFFSET(0x18, 0x10)
#define TEMPUS_IMAGE_NODE_COUNT_AT 0x100
#define TEMPUS_IMAGE_NODE_TABLE_AT 0x110
#define TEMPUS_IMAGE_NODE_SIZE 0x60
#define TEMPUS_IMAGE_NAME_AT 0x18
#define TEMPUS_IMAGE_CHILDREN_AT 0x28
#define TEMPUS_IMAGE_INDEX_AT 0x58
#define TEMPUS_STREAM_PREV_AT TEMPUS_OFFSET(0x30, 0x40)
#define TEMPUS_STREAM_NEXT_AT TEMPUS_OFFSET(0x38, 0x44)
#define TEMPUS_STREAM_OLDER_AT TEMPUS_OFFSET(0x48, 0x4c)
#define TEMPUS_STREAM_NAME_AT TEMPUS_OFFSET(0x50, 0x50)
#else
// Regina 3.9.5 as Debian 13 builds it (libregina3-dev 3.9.5+dfsg1-0.1), on
// all eight of its architectures: amd64, arm64, ppc64el, riscv64 and s390x
// share the 64-bit offsets, armel, armhf and i386 the 32-bit ones; byte
// order changes none of them. Against 3.6 its running
// program's state holds one more int before the nesting. On Debian 13's
// armel and armhf the interpreter is built with a 64-bit time_t, which
// moves what follows the level's clock (TEMPUS_BY_TIME: i386's value
// first, theirs second). Any other build is checked against this table, so
// that the check says what differs, and the build stops.
#if TEMPUS_REGINA != 30905
#define TEMPUS_UNVERIFIED_BUILD 1
#endif
#if defined(__arm__)
#define TEMPUS_BY_TIME(time32, time64) time64
#else
#define TEMPUS_BY_TIME(time32, time64) time32
#endif
#define TEMPUS_VERIFIED_VERSION "REXX-Regina_3.9.5 5.00 25 Jun 2022"
#define TEMPUS_SYSTEM_INFO_AT TEMPUS_OFFSET(0x160, 0xc4)
#define TEMPUS_LEVEL_AT TEMPUS_OFFSET(0x168, 0xc8)
#define TEMPUS_CLAUSE_AT TEMPUS_OFFSET(0x180, 0xd8)
#define TEMPUS_CALLS_AT TEMPUS_OFFSET(0x48, 0x28)
#define TEMPUS_NESTING_AT TEMPUS_OFFSET(0xe0, 0x84)
#define TEMPUS_ENVIRONMENT_AT TEMPUS_OFFSET(0x40, TEMPUS_BY_TIME(0x28, 0x30))
#define TEMPUS_CLAUSE_LINE_AT TEMPUS_OFFSET(0x8, 0x8)
#define TEMPUS_CLAUSE_NAME_AT TEMPUS_OFFSET(0x18, 0x10)
#define TEMPUS_IMAGE_NODE_COUNT_AT 0x100
#define TEMPUS_IMAGE_NODE_TABLE_AT 0x110
#define TEMPUS_IMAGE_NODE_SIZE 0x60
#define TEMPUS_IMAGE_NAME_AT 0x18
#define TEMPUS_IMAGE_CHILDREN_AT 0x28
#define TEMPUS_IMAGE_INDEX_AT 0x58
#define TEMPUS_STREAM_PREV_AT TEMPUS_OFFSET(0x48, 0x40)
#define TEMPUS_STREAM_NEXT_AT TEMPUS_OFFSET(0x50, 0x44)
#define TEMPUS_STREAM_OLDER_AT TEMPUS_OFFSET(0x60, 0x4c)
#define TEMPUS_STREAM_NAME_AT TEMPUS_OFFSET(0x68, 0x50)
#endif

namespace interp {

// What PARSE VERSION shows in the verified build.
constexpr char kVerifiedVersion[] = TEMPUS_VERIFIED_VERSION;

// The interpreter's counted string (its "streng").
struct Streng {
  int length;
  int room;
  char text[4];  // |length| bytes
};

// The argument list of a built-in function: one box for each argument, an
// omitted argument with a null value.
struct ParamBox {
  ParamBox* next;
  int dealloc;
  Streng* value;
};

struct Tsd;  // the interpreter's state; only the words below are read

// In the single-threaded build the state is the variable __regina_tsd.
// At this offset: the running program's state, whose first field is the
// running program's name (a Streng*). Each start of the interpreter makes
// its own and puts the caller's back when it ends, with the name cleared.
constexpr size_t kSystemInfoAt = TEMPUS_SYSTEM_INFO_AT;
// Its second field: the environment that the routines it calls start in
// (a Streng*), set from the start's environment.
constexpr size_t kStateEnvironmentAt = sizeof(void*);

// In the running program's state: the number of routine calls in
// progress in it (each traced one place further in) and the nesting it
// starts at (an int each). The interpreter links a nested start's state to
// its caller's (the traceback goes on there) and starts its nesting at the
// caller's nesting and calls.
constexpr size_t kCallsAt = TEMPUS_CALLS_AT;
constexpr size_t kNestingAt = TEMPUS_NESTING_AT;

// At this offset in the state: the clause being run; in it, at
// kClauseLineAt its line (an int) and at kClauseNameAt, for a call, the
// routine's name (a Streng*).
constexpr size_t kClauseAt = TEMPUS_CLAUSE_AT;
constexpr size_t kClauseLineAt = TEMPUS_CLAUSE_LINE_AT;
constexpr size_t kClauseNameAt = TEMPUS_CLAUSE_NAME_AT;

// At this offset: the running routine's level, and at kEnvironmentAt in
// it the name of its current ADDRESS environment (a Streng*).
constexpr size_t kLevelAt = TEMPUS_LEVEL_AT;
constexpr size_t kEnvironmentAt = TEMPUS_ENVIRONMENT_AT;

// An image: a header, a table of source lines, a table of nodes and the
// strings they name. In the header, the words 1 and 2 that tell the word
// size, the number of nodes and the table's place. Every link (a node's
// children, its next clause, its name) is an offset: a node's index, or a
// string's place from the image's start, where its length comes first
// (as a 64-bit word each).
namespace image {
constexpr size_t kArchitectureAt = 0x60;
constexpr size_t kNodeCountAt = TEMPUS_IMAGE_NODE_COUNT_AT;
constexpr size_t kNodeTableAt = TEMPUS_IMAGE_NODE_TABLE_AT;
constexpr size_t kNodeSize = TEMPUS_IMAGE_NODE_SIZE;
// Within a node: its type (first, 32 bits), its name, its four children
// and its own index.
constexpr size_t kNameAt = TEMPUS_IMAGE_NAME_AT;
constexpr size_t kChildrenAt = TEMPUS_IMAGE_CHILDREN_AT;
constexpr size_t kIndexAt = TEMPUS_IMAGE_INDEX_AT;

// The node types, by the interpreter's own numbers (its X_ constants).
enum NodeType : uint32_t {
  kCall = 8,             // CALL name ...
  kInterpret = 20,       // INTERPRET expression
  kLabel = 22,
  kTrace = 56,           // TRACE setting, or TRACE VALUE expression
  kString = 79,          // a literal string
  kStringFunction = 84,  // 'name'(...), and CALL 'name' ...
  kSymbolFunction = 85,  // name(...)
  kArgumentList = 94,    // one argument and the rest of the list
  kConstantArguments = 121,
};
}  // namespace image

// The interpreter's table of open streams: its state for them is the
// fourth word of __regina_tsd, and it starts with the most recently used
// stream's box. Each box is on two
// lists: that of all the streams, from the most recently used to the
// least (|older|), and that of the streams whose names share a bucket of
// the table's hash (|prev| and |next|).
namespace streams {
constexpr size_t kTableAt = 3 * sizeof(void*);
constexpr size_t kMostRecentAt = 0;
constexpr size_t kPrevAt = TEMPUS_STREAM_PREV_AT;
constexpr size_t kNextAt = TEMPUS_STREAM_NEXT_AT;
constexpr size_t kOlderAt = TEMPUS_STREAM_OLDER_AT;
constexpr size_t kNameAt = TEMPUS_STREAM_NAME_AT;  // a Streng*: the name as the program gave it
}  // namespace streams

// Reads the pointer-sized word at |offset| in |base|.
inline void* WordAt(const void* base, size_t offset) {
  void* word;
  std::memcpy(&word, static_cast<const char*>(base) + offset, sizeof word);
  return word;
}

}  // namespace interp

extern "C" {
// The interpreter's state (its size is the linker's business).
extern char __regina_tsd[];

// Strings of the interpreter's own heap.
void __regina_give_a_strengTSD(interp::Tsd* tsd, interp::Streng* string);
// A string of room for |size| bytes, none used.
interp::Streng* __regina_get_a_strengTSD(interp::Tsd* tsd, int size);

// Sets the variable |name| of the running routine to |value|, which it
// takes as its own, with no substitution in a compound name's tail: what
// the variable pool's direct request does once it has checked and copied
// the name. Between the first two calls and the third, as for the pool,
// setting traces nothing and raises no NOVALUE.
int __regina_variables_per_SAA(interp::Tsd* tsd);
void __regina_setdirvalue(interp::Tsd* tsd, const interp::Streng* name, interp::Streng* value);
void __regina_restore_variable_state(const interp::Tsd* tsd, int state);

// Raises the interpreter's error |number|.|sub| in the running program,
// with the message's inserts after them: prints the message and the
// traceback, or goes to SIGNAL ON SYNTAX. Never returns.
[[noreturn]] void __regina_exiterror(int number, int sub, ...);

// What the interpreter does after a host command that |clause| ran and
// that ended with |rc| (|result| null): sets RC, traces "+++ RC=n +++" and
// raises ERROR or FAILURE, with |command| as the condition's description.
// The interpreter does the same when an external routine ends with an
// error.
void __regina_post_process_system_call(interp::Tsd* tsd, const interp::Streng* command, int rc,
                                       const interp::Streng* result, const void* clause);

// Puts |clause| on, and takes the last one off, the running program's
// calls in progress (a |count| below zero: one off).
int __regina_pushcallstack(interp::Tsd* tsd, const void* clause);
void __regina_popcallstack(interp::Tsd* tsd, int count);

// The wrapped functions (-Wl,--wrap=NAME): the interpreter's own, reached
// through the __real_ names.
interp::Streng* __real___regina_SubCom(interp::Tsd* tsd, const interp::Streng* command,
                                       const interp::Streng* environment, int* rc);
void __real___regina_CloseOpenFiles(interp::Tsd* tsd, int how);
interp::Streng* __real___regina_call_unknown_external(interp::Tsd* tsd,
                                                      const interp::Streng* name,
                                                      const void* args, char called);
interp::Streng* __real___regina_rex_rxfuncadd(interp::Tsd* tsd, const interp::ParamBox* args);
interp::Streng* __real___regina_rex_rxfuncquery(interp::Tsd* tsd, const interp::ParamBox* args);
}

namespace interp {

// A string of the interpreter's heap that holds |size| bytes at |text|.
inline Streng* NewString(Tsd* tsd, const char* text, size_t size) {
  Streng* string = __regina_get_a_strengTSD(tsd, static_cast<int>(size));
  if (size) std::memcpy(string->text, text, size);
  string->length = static_cast<int>(size);
  return string;
}

// The same holding |value| in decimal.
inline Streng* NewNumber(Tsd* tsd, int value) {
  std::string text = std::to_string(value);
  return NewString(tsd, text.data(), text.size());
}

}  // namespace interp

#endif  // TEMPUS_INTERP_INTERNALS_H_
