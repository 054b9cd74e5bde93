// Processes and the system: sleeping, the process's own facts and
// priority, error texts, versions, and the answers regutil gives on Linux
// for what only has meaning on another system.
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "build_version.h"
#include "call.h"
#include "family.h"
#include "numbers.h"
#include "system_parts.h"
#include "text.h"

namespace rexxutil {

namespace {

// The longest SysSleep: a little over a year, in seconds.
constexpr double kLongestSleep = 4e7;

}  // namespace
}  // namespace rexxutil

// How fast the stub's clock runs when it follows faketime's "xR" (libc/),
// not there in a program built without it.
extern "C" double tempus_clock_rate() __attribute__((weak));

namespace rexxutil {
namespace {

APIRET APIENTRY SysSleep(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  double seconds;
  if (argc != 1 || !ParseNumber(Arg(argc, argv, 0), &seconds) || seconds < 0 ||
      seconds > kLongestSleep)
    return kIncorrectCall;
  // As libfaketime shortens a sleep for a clock that runs fast: the sleep
  // lasts the time given on the program's clock.
  double rate = tempus_clock_rate ? tempus_clock_rate() : 1;
  if (rate > 0) seconds /= rate;
  struct timespec left;
  left.tv_sec = static_cast<time_t>(seconds);
  left.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
  // A signal ends the sleep early, so that the interpreter can act on it.
  nanosleep(&left, nullptr);
  return SetResult(result, "0");
}

APIRET APIENTRY SysQueryProcess(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc != 1) return kIncorrectCall;
  std::string what = Upper(Arg(argc, argv, 0));
  if (what == "PID") return SetResult(result, std::to_string(getpid()));
  if (what == "TID") return SetResult(result, "0");
  if (what == "PPRIO" || what == "TPRIO") return SetResult(result, "NORMAL");
  // Processor time used so far, in microseconds.
  if (what == "PTIME" || what == "TTIME")
    return SetResult(result, std::to_string(static_cast<unsigned long>(std::clock())));
  return kIncorrectCall;
}

// SysSetPriority(class, delta): the class is the other system's and is
// checked only; the delta raises the priority, that is lowers the nice
// value, which becomes -delta.
APIRET APIENTRY SysSetPriority(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  long priority_class, delta;
  if (argc != 2 || !ParseWhole(Arg(argc, argv, 0), 0, 4, &priority_class) ||
      !ParseWhole(Arg(argc, argv, 1), -31, 31, &delta))
    return kIncorrectCall;
  int status = setpriority(PRIO_PROCESS, 0, static_cast<int>(-delta)) == 0 ? 0 : errno;
  return SetResult(result, std::to_string(status));
}

APIRET APIENTRY SysGetErrortext(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  long number;
  if (argc != 1 || !ParseWhole(Arg(argc, argv, 0), -2147483647L - 1, 2147483647L, &number))
    return kIncorrectCall;
  char text[256];
  const char* message = strerror_r(static_cast<int>(number), text, sizeof text);
  return SetResult(result, message);
}

// The system's name, version and release, as regutil puts them together;
// SysLinVer, SysOS2Ver and SysWinVer answer the same.
APIRET APIENTRY SysVersion(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING result) {
  struct utsname names;
  if (uname(&names) != 0) return SetResult(result, "Linux");
  return SetResult(result, std::string(names.sysname) + " " + names.version + "." +
                               names.release);
}

// The regutil release whose functions and answers these are.
// regutil gives the version of the interpreter it came with.
APIRET APIENTRY SysUtilVersion(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING result) {
  return SetResult(result, interp::ReginaMajorMinor());
}

// What regutil answers on Linux for the other systems' functions.
APIRET APIENTRY NotImplemented(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING result) {
  return SetResult(result, "not implemented");
}

template <ULONG kLeast, ULONG kMost, int kAnswer>
APIRET APIENTRY Answer(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc < kLeast || argc > kMost) return kIncorrectCall;
  for (ULONG i = 0; i < kLeast; ++i)
    if (!HasArg(argc, argv, i)) return kIncorrectCall;
  return SetResult(result, std::to_string(kAnswer));
}

constexpr int kFileNotFound = 2;      // no such pipe or object here
constexpr int kNotSupported = 82;     // no encrypting file system

}  // namespace

Family SystemFunctions() {
  Family family = {
      {"SysSleep", SysSleep},
      {"SysQueryProcess", SysQueryProcess},
      {"SysSetPriority", SysSetPriority},
      {"SysGetErrortext", SysGetErrortext},
      {"SysVersion", SysVersion},
      {"SysLinVer", SysVersion},
      {"SysOS2Ver", SysVersion},
      {"SysWinVer", SysVersion},
      {"SysUtilVersion", SysUtilVersion},
      {"SysSwitchSession", NotImplemented},
      {"SysWaitNamedPipe", Answer<1, 2, kFileNotFound>},
      {"SysCopyObject", Answer<2, 2, kFileNotFound>},
      {"SysMoveObject", Answer<2, 2, kFileNotFound>},
      {"SysCreateShadow", Answer<2, 2, kFileNotFound>},
      {"SysWinEncryptFile", Answer<1, 1, kNotSupported>},
      {"SysWinDecryptFile", Answer<1, 1, kNotSupported>},
  };
  for (const Family& more : {MacroFunctions(), UnicodeFunctions()})
    family.insert(family.end(), more.begin(), more.end());
  return family;
}

}  // namespace rexxutil
