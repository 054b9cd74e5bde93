/*
 * Checks how Parse reads the forms of FAKETIME and what Faked then makes of a real time. The real
 * time and the program's start are fixed values handed in, so the results do not hang on the
 * machine's clock. Expected dates go through mktime as Parse's do, and so follow the same local
 * time zone.
 */
#include "preloaded_clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

// What the linker's --wrap gives the stub: here, the C library's own.
extern "C" {
int __real_clock_gettime(clockid_t clock, struct timespec* now) {
  return clock_gettime(clock, now);
}
}

namespace fake_clock {
namespace {

long long LocalNoon() {  // 2001-02-03 12:00:00 in the local time zone
  struct tm when = {};
  // tm_year counts from 1900 and tm_mon from 0, so 101 and 1 give February 2001.
  when.tm_year = 101;
  when.tm_mon = 1;
  when.tm_mday = 3;
  when.tm_hour = 12;
  when.tm_isdst = -1;
  return mktime(&when);
}

TEST(PreloadedClockTest, FollowsTheFormsOfFaketime) {
  const long long noon = LocalNoon(), started = 1000000, day = 86400;
  // The clock |seconds_later| after the start, as faked, in seconds and
  // milliseconds.
  auto at = [&](const char* fake, double seconds_later) {
    Clock clock = Parse(fake, nullptr);
    EXPECT_NE(clock.kind, Kind::kRefused) << fake;
    long long ns = static_cast<long long>(seconds_later * 1e9);
    struct timespec real = {static_cast<time_t>(started + ns / 1000000000), ns % 1000000000};
    struct timespec t = Faked(clock, real, {static_cast<time_t>(started), 0});
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
  };
  // The rate scales the time since the start, not the offset: "+10d x2" after 5 seconds is 10 days
  // and 5 * 2 = 10 seconds on.
  const struct {
    const char* fake;
    double later, expected;
  } cases[] = {
      {"+15", 0, started + 15},
      {"-120", 3, started - 117},
      {"+10m", 0, started + 600},
      {"-2h", 0, started - 7200.0},
      {"+2y", 0, started + 730 * day},
      {"+1.5d", 0, started + 1.5 * day},
      {"-0.5h", 0, started - 1800},
      {"+0.25", 0, started + 0.25},
      {"+10d x2", 5, started + 10 * day + 10},
      {"+0 x0.5", 4, started + 2},
      {"@2001-02-03 12:00:00", 0, static_cast<double>(noon)},  // from the start, not a second late
      {"@2001-02-03 12:00:00", 0.999, noon + 0.999},
      {"@2001-02-03 12:00:00 x3", 2, noon + 6.0},
      {"2001-02-03 12:00:00", 100, static_cast<double>(noon)},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(at(c.fake, c.later), c.expected) << c.fake;
  Clock clock = Parse("1000", "%s");  // FAKETIME_FMT
  EXPECT_EQ(clock.kind, Kind::kStill);
  EXPECT_EQ(clock.start_ns, 1000LL * 1000000000);
}

TEST(PreloadedClockTest, RefusesWhatItCannotFollow) {
  EXPECT_EQ(Parse("", nullptr).kind, Kind::kReal);
  // Text left over refuses a form: "+1w" stops at w, which is no unit, and a date that stands
  // still takes no " x2".
  for (const char* fake : {"+", "+x", "+1w", "+1,5h", "+1y i2.0", "+0 x", "x2", "%",
                           "@2001-02-03", "2001-02-03 12:00:00 x2", "tomorrow", "+1 x2 y"})
    EXPECT_EQ(Parse(fake, nullptr).kind, Kind::kRefused) << fake;
}

}  // namespace
}  // namespace fake_clock
