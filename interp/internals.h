// The interpreter's internals that this program touches beyond its public
// API (rexxsaa.h): a few structures, two words of its state and the
// functions that the link wraps. Every value here was verified against
// Regina 3.6 ("REXX-Regina_3.6 5.00 31 Dec 2011") as Debian 12 builds it,
// libregina3-dev 3.6-2.4, for all nine of its architectures: the 64-bit
// amd64, arm64, mips64el, ppc64el and s390x (big-endian) share one set of
// offsets, the 32-bit armel, armhf, i386 and mipsel another; byte order
// changes none of them. The configure step runs layout_check.cc against the
// libregina.a it links (a cross build's under its emulator) and stops when
// any of them differs. Nothing outside this folder names an internal symbol.
#ifndef TEMPUS_INTERP_INTERNALS_H_
#define TEMPUS_INTERP_INTERNALS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace interp {

// What PARSE VERSION shows in the verified build.
constexpr char kVerifiedVersion[] = "REXX-Regina_3.6 5.00 31 Dec 2011";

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
  char dealloc;
  Streng* value;
};

struct Tsd;  // the interpreter's state; only the two words below are read

// The offsets below, for the word size of the build: in the 64-bit one
// first, the 32-bit one second. A -DTEMPUS_..._AT=VALUE puts another value
// in place of one, as a test of the check does.
#if UINTPTR_MAX > 0xffffffffu
#define TEMPUS_OFFSET(bits64, bits32) bits64
#else
#define TEMPUS_OFFSET(bits64, bits32) bits32
#endif

// In the single-threaded build the state is the variable __regina_tsd.
// At this offset: the running program's state, whose first field is the
// running program's name (a Streng*). Each start of the interpreter makes
// its own and puts the caller's back when it ends, with the name cleared.
#ifndef TEMPUS_SYSTEM_INFO_AT
#define TEMPUS_SYSTEM_INFO_AT TEMPUS_OFFSET(0x160, 0xc4)
#endif
constexpr size_t kSystemInfoAt = TEMPUS_SYSTEM_INFO_AT;

// In the running program's state: the state of the program that called
// it (the interpreter's traceback goes on there), the number of routine
// calls in progress in it (each traced one place further in) and the
// nesting it starts at; and the calls themselves, as an array of clauses.
#ifndef TEMPUS_CALLER_AT
#define TEMPUS_CALLER_AT TEMPUS_OFFSET(0x38, 0x20)
#endif
constexpr size_t kCallerAt = TEMPUS_CALLER_AT;
#ifndef TEMPUS_CALLS_AT
#define TEMPUS_CALLS_AT TEMPUS_OFFSET(0x48, 0x28)
#endif
constexpr size_t kCallsAt = TEMPUS_CALLS_AT;  // an int
#ifndef TEMPUS_NESTING_AT
#define TEMPUS_NESTING_AT TEMPUS_OFFSET(0xd8, 0x80)
#endif
constexpr size_t kNestingAt = TEMPUS_NESTING_AT;  // an int

// At this offset in the state: the clause being run; in it, at
// kClauseLineAt its line (an int) and at kClauseNameAt, for a call, the
// routine's name (a Streng*).
#ifndef TEMPUS_CLAUSE_AT
#define TEMPUS_CLAUSE_AT TEMPUS_OFFSET(0x180, 0xd8)
#endif
constexpr size_t kClauseAt = TEMPUS_CLAUSE_AT;
constexpr size_t kClauseLineAt = 0x8;
#ifndef TEMPUS_CLAUSE_NAME_AT
#define TEMPUS_CLAUSE_NAME_AT TEMPUS_OFFSET(0x18, 0x10)
#endif
constexpr size_t kClauseNameAt = TEMPUS_CLAUSE_NAME_AT;

// At this offset: the running routine's level, and at kEnvironmentAt in
// it the name of its current ADDRESS environment (a Streng*).
#ifndef TEMPUS_LEVEL_AT
#define TEMPUS_LEVEL_AT TEMPUS_OFFSET(0x168, 0xc8)
#endif
constexpr size_t kLevelAt = TEMPUS_LEVEL_AT;
#ifndef TEMPUS_ENVIRONMENT_AT
#define TEMPUS_ENVIRONMENT_AT TEMPUS_OFFSET(0x40, 0x28)
#endif
constexpr size_t kEnvironmentAt = TEMPUS_ENVIRONMENT_AT;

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
interp::Streng* __regina_Str_dup_TSD(interp::Tsd* tsd, const interp::Streng* string);
interp::Streng* __regina_int_to_streng(interp::Tsd* tsd, int value);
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
interp::Streng* __real___regina_rex_rxfuncadd(interp::Tsd* tsd, const interp::ParamBox* args);
interp::Streng* __real___regina_rex_rxfuncquery(interp::Tsd* tsd, const interp::ParamBox* args);
}

#endif  // TEMPUS_INTERP_INTERNALS_H_
