// The clock as libfaketime sets it, for a program that cannot load it.
//
// `faketime DATE program` (or LD_PRELOAD=...libfaketime.so.1 with FAKETIME
// set) changes the clock of a dynamically linked program such as regina;
// a statically linked one never loads the library. So that a packed file
// keeps doing what regina does in the same environment, the wall clock
// that the interpreter reads (time, gettimeofday, clock_gettime's
// CLOCK_REALTIME) follows FAKETIME when LD_PRELOAD names libfaketime, in
// the forms of faketime(1) and libfaketime's documentation:
//   "+N" / "-N"        N seconds away from the real clock; N may have a
//                      fraction ("1.5") and a unit: m, h, d or y (minutes,
//                      hours, days, years of 365 days)
//   "@YYYY-MM-DD hh:mm:ss"  starts at that local time, when the program
//                      starts, and runs on
//   "YYYY-MM-DD hh:mm:ss"   stands still at that local time
// An offset or a start may be followed by " xR": the clock then runs R
// times as fast (from the program's start). FAKETIME_FMT, when set, is the
// strptime format of a date. File times (stat and its kin) move as
// libfaketime moves them, unless NO_FAKE_STAT is set. Any other form
// (libfaketime's "i" steps, "%" and a file's time, a fraction with ",") is
// refused: the program says so and ends with status 1 before it starts, as
// libfaketime ends a program whose FAKETIME it cannot read. With no
// libfaketime preloaded, or no FAKETIME, the clock is the real one.
#include "preloaded_clock.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

// On a 32-bit target this code is built with 64-bit time
// (cmake/settings.cmake), and its calls go to __time64, __gettimeofday64
// and __clock_gettime64, as those of an interpreter built so do (Debian
// 13's armel and armhf). An interpreter that keeps the C library's old
// 32-bit time (Debian 12's 32-bit targets, Debian 13's i386) calls time,
// gettimeofday and clock_gettime with 32-bit seconds. Both sets are
// wrapped (cmake/static_libraries.cmake), the old ones with the old types.
#if defined(__USE_TIME_BITS64) && __TIMESIZE == 32
#define TEMPUS_TWO_CLOCKS 1
#include <stdint.h>
struct OldTimespec {
  int32_t tv_sec;
  int32_t tv_nsec;
};
struct OldTimeval {
  int32_t tv_sec;
  int32_t tv_usec;
};
extern "C" {
int __real___clock_gettime64(clockid_t clock, struct timespec* now);
int __real_clock_gettime(clockid_t clock, OldTimespec* now);
int __wrap_clock_gettime(clockid_t clock, OldTimespec* now);
int __wrap_gettimeofday(OldTimeval* now, void* zone);
int32_t __wrap_time(int32_t* now);
int __wrap___clock_gettime64(clockid_t clock, struct timespec* now);
int __wrap___gettimeofday64(struct timeval* now, void* zone);
time_t __wrap___time64(time_t* now);
double tempus_clock_rate();
}
#define RealClock(clock, now) __real___clock_gettime64(clock, now)
#else
extern "C" {
int __real_clock_gettime(clockid_t clock, struct timespec* now);
int __wrap_clock_gettime(clockid_t clock, struct timespec* now);
int __wrap_gettimeofday(struct timeval* now, void* zone);
time_t __wrap_time(time_t* now);
double tempus_clock_rate();
}
#define RealClock(clock, now) __real_clock_gettime(clock, now)
#endif

namespace fake_clock {

namespace {

constexpr long long kBillion = 1000000000;

bool LocalTime(const char* text, const char* format, long long* seconds, const char** rest) {
  struct tm when = {};
  const char* end = strptime(text, format, &when);
  if (end == nullptr) return false;
  when.tm_isdst = -1;
  *seconds = mktime(&when);
  *rest = end;
  return true;
}

// A decimal number with an optional fraction after ".", at |*text|
// (moved past it); false when there is none.
bool Number(const char** text, double* value) {
  const char* at = *text;
  double whole = 0, scale = 1, fraction = 0;
  bool digits = false;
  for (; *at >= '0' && *at <= '9'; ++at, digits = true) whole = whole * 10 + (*at - '0');
  if (*at == '.')
    for (++at; *at >= '0' && *at <= '9'; ++at, digits = true)
      fraction += (*at - '0') * (scale /= 10);
  if (!digits) return false;
  *value = whole + fraction;
  *text = at;
  return true;
}

long long ToNanoseconds(const struct timespec& t) {
  return static_cast<long long>(t.tv_sec) * kBillion + t.tv_nsec;
}

struct timespec FromNanoseconds(long long ns) {
  long long seconds = ns / kBillion, rest = ns % kBillion;
  if (rest < 0) {
    rest += kBillion;
    --seconds;
  }
  return {static_cast<time_t>(seconds), static_cast<long>(rest)};
}

}  // namespace

Clock Parse(const char* fake, const char* format) {
  Clock clock;
  if (*fake == '\0') return clock;  // set but empty: nothing to follow
  clock.kind = Kind::kRefused;
  if (!format) format = "%Y-%m-%d %H:%M:%S";
  const char* rest;
  long long seconds;
  if (*fake == '+' || *fake == '-') {
    const char* at = fake + 1;
    double n;
    if (!Number(&at, &n)) return clock;
    double unit = 1;
    switch (*at) {
      case 'm': unit = 60; ++at; break;
      case 'h': unit = 3600; ++at; break;
      case 'd': unit = 86400; ++at; break;
      case 'y': unit = 365 * 86400.0; ++at; break;
    }
    clock.kind = Kind::kRunning;
    clock.offset_ns = static_cast<long long>((*fake == '-' ? -n : n) * unit * kBillion);
    rest = at;
  } else if (*fake == '@' && LocalTime(fake + 1, format, &seconds, &rest)) {
    clock.kind = Kind::kStarting;
    clock.start_ns = seconds * kBillion;
  } else if (LocalTime(fake, format, &seconds, &rest) && *rest == '\0') {
    clock.kind = Kind::kStill;
    clock.start_ns = seconds * kBillion;
    return clock;
  } else {
    return clock;
  }
  if (rest[0] == ' ' && rest[1] == 'x') {
    const char* at = rest + 2;
    if (!Number(&at, &clock.rate)) clock.kind = Kind::kRefused;
    rest = at;
  }
  if (*rest != '\0') clock.kind = Kind::kRefused;
  return clock;
}

long long FakedNanoseconds(const Clock& clock, long long real, long long started) {
  long long since = real - started;
  if (clock.rate != 1) since = static_cast<long long>(static_cast<double>(since) * clock.rate);
  switch (clock.kind) {
    case Kind::kReal:
    case Kind::kRefused:
      return real;
    case Kind::kRunning:
      return started + clock.offset_ns + since;
    case Kind::kStarting:
      return clock.start_ns + since;
    case Kind::kStill:
      break;
  }
  return clock.start_ns;
}

struct timespec Faked(const Clock& clock, const struct timespec& real,
                      const struct timespec& started) {
  return FromNanoseconds(
      FakedNanoseconds(clock, ToNanoseconds(real), ToNanoseconds(started)));
}

struct State {
  Clock clock;
  struct timespec started = {};  // the real clock when the program started
  bool files = false;            // file times move too
};

namespace {

State Read() {
  State state;
  const char* preload = getenv("LD_PRELOAD");
  const char* fake = getenv("FAKETIME");
  RealClock(CLOCK_REALTIME, &state.started);
  if (preload == nullptr || strstr(preload, "libfaketime") == nullptr || fake == nullptr)
    return state;
  state.clock = Parse(fake, getenv("FAKETIME_FMT"));
  state.files = state.clock.kind != Kind::kReal && getenv("NO_FAKE_STAT") == nullptr;
  return state;
}

}  // namespace

const State& Current() {
  static const State state = Read();
  return state;
}

namespace {

// Read when the program starts, as libfaketime reads it when it is loaded:
// a clock that starts at a time starts then, and a form that cannot be
// followed stops the program before it does anything.
__attribute__((constructor)) void Start() {
  const State& state = Current();
  if (state.clock.kind != Kind::kRefused) return;
  fprintf(stderr,
          "FAKETIME '%s' is not a form this program follows: +N or -N (a fraction after '.', "
          "a unit m, h, d or y, then ' xR' to run R times as fast), '@YYYY-MM-DD hh:mm:ss' "
          "(' xR' too) or 'YYYY-MM-DD hh:mm:ss'\n",
          getenv("FAKETIME"));
  _exit(1);
}

struct timespec Now() {
  struct timespec now;
  RealClock(CLOCK_REALTIME, &now);
  const State& state = Current();
  return Faked(state.clock, now, state.started);
}

}  // namespace

}  // namespace fake_clock

// The interpreter's own file times are moved in interpreter_stat.cc, by
// this, as RexxUtil's are.
extern "C" void tempus_fake_file_time(long long* seconds, long* nanoseconds);

// A file time as RexxUtil shows it (its code has 64-bit times everywhere).
void tempus_fake_file_time(long long* seconds, long* nanoseconds) {
  const fake_clock::State& state = fake_clock::Current();
  if (!state.files) return;
  struct timespec moved = fake_clock::Faked(
      state.clock, {static_cast<time_t>(*seconds), *nanoseconds}, state.started);
  *seconds = moved.tv_sec;
  *nanoseconds = moved.tv_nsec;
}

double tempus_clock_rate() {
  const fake_clock::State& state = fake_clock::Current();
  return state.clock.kind == fake_clock::Kind::kReal ? 1 : state.clock.rate;
}

#ifdef TEMPUS_TWO_CLOCKS
int __wrap___clock_gettime64(clockid_t clock, struct timespec* now) {
  if (clock != CLOCK_REALTIME) return __real___clock_gettime64(clock, now);
  *now = fake_clock::Now();
  return 0;
}

int __wrap___gettimeofday64(struct timeval* now, void*) {
  if (now != nullptr) {
    struct timespec t = fake_clock::Now();
    *now = {t.tv_sec, static_cast<suseconds_t>(t.tv_nsec / 1000)};
  }
  return 0;
}

time_t __wrap___time64(time_t* now) {
  time_t t = fake_clock::Now().tv_sec;
  if (now != nullptr) *now = t;
  return t;
}

// The interpreter's: its 32-bit seconds, as the old functions give them.
int __wrap_clock_gettime(clockid_t clock, OldTimespec* now) {
  if (clock != CLOCK_REALTIME) return __real_clock_gettime(clock, now);
  struct timespec t = fake_clock::Now();
  *now = {static_cast<int32_t>(t.tv_sec), static_cast<int32_t>(t.tv_nsec)};
  return 0;
}

int __wrap_gettimeofday(OldTimeval* now, void*) {
  if (now != nullptr) {
    struct timespec t = fake_clock::Now();
    *now = {static_cast<int32_t>(t.tv_sec), static_cast<int32_t>(t.tv_nsec / 1000)};
  }
  return 0;
}

int32_t __wrap_time(int32_t* now) {
  int32_t t = static_cast<int32_t>(fake_clock::Now().tv_sec);
  if (now != nullptr) *now = t;
  return t;
}
#else
int __wrap_clock_gettime(clockid_t clock, struct timespec* now) {
  if (clock != CLOCK_REALTIME) return __real_clock_gettime(clock, now);
  *now = fake_clock::Now();
  return 0;
}

int __wrap_gettimeofday(struct timeval* now, void*) {
  if (now != nullptr) {
    struct timespec t = fake_clock::Now();
    *now = {t.tv_sec, static_cast<suseconds_t>(t.tv_nsec / 1000)};
  }
  return 0;
}

time_t __wrap_time(time_t* now) {
  time_t t = fake_clock::Now().tv_sec;
  if (now != nullptr) *now = t;
  return t;
}
#endif
