// The clock as libfaketime sets it, for a program that cannot load it.
//
// `faketime DATE program` (or LD_PRELOAD=...libfaketime.so.1 with FAKETIME
// set) changes the clock of a dynamically linked program such as regina;
// a statically linked one never loads the library. So that a packed file
// keeps doing what regina does in the same environment, the wall clock
// that the interpreter reads (time, gettimeofday, clock_gettime's
// CLOCK_REALTIME) follows FAKETIME when LD_PRELOAD names libfaketime, in
// the forms the faketime command and its tests use:
//   "+N" / "-N"        N seconds (suffix m, h or d: minutes, hours, days)
//                      away from the real clock
//   "@YYYY-MM-DD hh:mm:ss"  starts at that local time and runs on
//   "YYYY-MM-DD hh:mm:ss"   stands still at that local time
// Any other form, or no libfaketime, leaves the real clock.
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>

extern "C" {
int __real_clock_gettime(clockid_t clock, struct timespec* now);
int __wrap_clock_gettime(clockid_t clock, struct timespec* now);
int __wrap_gettimeofday(struct timeval* now, void* zone);
time_t __wrap_time(time_t* now);
}

namespace {

enum class Kind { kReal, kOffset, kRunning, kStill };

struct FakeClock {
  Kind kind = Kind::kReal;
  long long seconds = 0;  // the offset, or the time it starts or stands at
  struct timespec first = {};  // the real clock when first read
};

bool LocalTime(const char* text, long long* seconds) {
  struct tm when = {};
  const char* end = strptime(text, "%Y-%m-%d %H:%M:%S", &when);
  if (end == nullptr || *end != '\0') return false;
  when.tm_isdst = -1;
  *seconds = mktime(&when);
  return true;
}

FakeClock Read() {
  FakeClock clock;
  const char* preload = getenv("LD_PRELOAD");
  const char* fake = getenv("FAKETIME");
  if (preload == nullptr || strstr(preload, "libfaketime") == nullptr || fake == nullptr)
    return clock;
  if (*fake == '+' || *fake == '-') {
    char* end = nullptr;
    long long n = strtoll(fake, &end, 10);
    long long unit = *end == 'm' ? 60 : *end == 'h' ? 3600 : *end == 'd' ? 86400 : 1;
    if (end == fake + 1 || (unit != 1 && end[1] != '\0') || (unit == 1 && *end != '\0'))
      return clock;
    clock.kind = Kind::kOffset;
    clock.seconds = n * unit;
  } else if (*fake == '@' && LocalTime(fake + 1, &clock.seconds)) {
    clock.kind = Kind::kRunning;
  } else if (LocalTime(fake, &clock.seconds)) {
    clock.kind = Kind::kStill;
  }
  __real_clock_gettime(CLOCK_REALTIME, &clock.first);
  return clock;
}

struct timespec Now() {
  static const FakeClock clock = Read();
  struct timespec now;
  __real_clock_gettime(CLOCK_REALTIME, &now);
  switch (clock.kind) {
    case Kind::kReal:
      break;
    case Kind::kOffset:
      now.tv_sec += clock.seconds;
      break;
    case Kind::kRunning:
      now.tv_sec += clock.seconds - clock.first.tv_sec;
      break;
    case Kind::kStill:
      now = {static_cast<time_t>(clock.seconds), 0};
      break;
  }
  return now;
}

}  // namespace

int __wrap_clock_gettime(clockid_t clock, struct timespec* now) {
  if (clock != CLOCK_REALTIME) return __real_clock_gettime(clock, now);
  *now = Now();
  return 0;
}

int __wrap_gettimeofday(struct timeval* now, void*) {
  if (now != nullptr) {
    struct timespec t = Now();
    *now = {t.tv_sec, static_cast<suseconds_t>(t.tv_nsec / 1000)};
  }
  return 0;
}

time_t __wrap_time(time_t* now) {
  time_t t = Now().tv_sec;
  if (now != nullptr) *now = t;
  return t;
}
