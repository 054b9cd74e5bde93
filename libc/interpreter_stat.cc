// The interpreter's own file times under faketime (STREAM's QUERY DATETIME
// and TIMESTAMP), moved as the clock is (preloaded_clock.cc), through the
// C library's old stat entries that its libregina.a calls: those with
// 64-bit sizes on 32-bit targets.
//
// This file is built with the interpreter's time_t, without the
// _TIME_BITS=64 of the rest (cmake/settings.cmake): on a 32-bit target
// libregina.a keeps the C library's 32-bit time, so the struct stat it
// hands these entries is the one with 32-bit seconds, not the one the rest
// of this code sees.
#undef _TIME_BITS
#include <sys/stat.h>

#if defined(__USE_TIME_BITS64) && __TIMESIZE == 32
#error "interpreter_stat.cc must be built with the interpreter's (32-bit) time_t"
#endif

#if __SIZEOF_LONG__ == 8
#define TEMPUS_STAT(name) name
#else
#define TEMPUS_STAT(name) name##64
#endif
#define TEMPUS_WRAP(name) TEMPUS_WRAP2(__wrap_, name)
#define TEMPUS_REAL(name) TEMPUS_WRAP2(__real_, name)
#define TEMPUS_WRAP2(prefix, name) TEMPUS_WRAP3(prefix, name)
#define TEMPUS_WRAP3(prefix, name) prefix##name

extern "C" {
int TEMPUS_REAL(TEMPUS_STAT(__xstat))(int version, const char* path, struct stat* status);
int TEMPUS_REAL(TEMPUS_STAT(__lxstat))(int version, const char* path, struct stat* status);
int TEMPUS_REAL(TEMPUS_STAT(__fxstat))(int version, int fd, struct stat* status);
int TEMPUS_WRAP(TEMPUS_STAT(__xstat))(int version, const char* path, struct stat* status);
int TEMPUS_WRAP(TEMPUS_STAT(__lxstat))(int version, const char* path, struct stat* status);
int TEMPUS_WRAP(TEMPUS_STAT(__fxstat))(int version, int fd, struct stat* status);
void tempus_fake_file_time(long long* seconds, long* nanoseconds);
// The status of a path under these entries: the C library's, unless the
// program defines its own (the launcher's bundled data files do).
int tempus_stat_path(int version, const char* path, struct stat* status);
int tempus_lstat_path(int version, const char* path, struct stat* status);
}

__attribute__((weak)) int tempus_stat_path(int version, const char* path, struct stat* status) {
  return TEMPUS_REAL(TEMPUS_STAT(__xstat))(version, path, status);
}

__attribute__((weak)) int tempus_lstat_path(int version, const char* path, struct stat* status) {
  return TEMPUS_REAL(TEMPUS_STAT(__lxstat))(version, path, status);
}

namespace {

void Move(struct timespec* time) {
  long long seconds = time->tv_sec;
  long nanoseconds = time->tv_nsec;
  tempus_fake_file_time(&seconds, &nanoseconds);
  time->tv_sec = static_cast<decltype(time->tv_sec)>(seconds);
  time->tv_nsec = nanoseconds;
}

int Moved(int done, struct stat* status) {
  if (done == 0) {
    Move(&status->st_atim);
    Move(&status->st_mtim);
    Move(&status->st_ctim);
  }
  return done;
}

}  // namespace

int TEMPUS_WRAP(TEMPUS_STAT(__xstat))(int version, const char* path, struct stat* status) {
  return Moved(tempus_stat_path(version, path, status), status);
}

int TEMPUS_WRAP(TEMPUS_STAT(__lxstat))(int version, const char* path, struct stat* status) {
  return Moved(tempus_lstat_path(version, path, status), status);
}

int TEMPUS_WRAP(TEMPUS_STAT(__fxstat))(int version, int fd, struct stat* status) {
  return Moved(TEMPUS_REAL(TEMPUS_STAT(__fxstat))(version, fd, status), status);
}
