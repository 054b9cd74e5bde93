// The clock that libfaketime would set (preloaded_clock.cc): how FAKETIME
// is read, and what it makes of a time.
#ifndef TEMPUS_LIBC_PRELOADED_CLOCK_H_
#define TEMPUS_LIBC_PRELOADED_CLOCK_H_

#include <sys/stat.h>
#include <time.h>

namespace fake_clock {

enum class Kind {
  kReal,      // no FAKETIME to follow
  kRunning,   // an offset from the real clock
  kStarting,  // a time the clock starts at
  kStill,     // a time the clock stands at
  kRefused,   // a form not followed
};

struct Clock {
  Kind kind = Kind::kReal;
  long long offset_ns = 0;  // kRunning
  long long start_ns = 0;   // kStarting, kStill
  double rate = 1;          // how fast it runs, from the program's start
};

// FAKETIME's text, with |format| (FAKETIME_FMT; null for the default) the
// format of a date.
Clock Parse(const char* fake, const char* format);

// The same in nanoseconds since the epoch.
long long FakedNanoseconds(const Clock& clock, long long real, long long started);

// What |clock| makes of the real time |real|, for a program that started
// at the real time |started|; file times are moved the same way.
struct timespec Faked(const Clock& clock, const struct timespec& real,
                      const struct timespec& started);

}  // namespace fake_clock

#endif  // TEMPUS_LIBC_PRELOADED_CLOCK_H_
