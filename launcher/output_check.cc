// The interpreter notes a failed write on standard output in its own stream
// state and then clears the stream's error flag, so once it has returned,
// ferror(stdout) no longer tells. Linked with -Wl,--wrap for the calls it
// writes through, these wrappers remember the first failure on stdout.
#include "output_check.h"

#include <cerrno>
#include <cstdio>

namespace launcher {

namespace {

bool failed = false;
int first_error = 0;

// Called after each write through |stream|: the stream's error flag,
// before anyone clears it, tells whether a write failed.
void Note(std::FILE* stream) {
  if (stream != stdout || failed || !std::ferror(stream)) return;
  failed = true;
  first_error = errno;
}

}  // namespace

extern "C" {
size_t __real_fwrite(const void* data, size_t size, size_t count, std::FILE* stream);
int __real_fputc(int c, std::FILE* stream);
int __real_putc(int c, std::FILE* stream);
int __real_fflush(std::FILE* stream);

size_t __wrap_fwrite(const void* data, size_t size, size_t count, std::FILE* stream) {
  size_t written = __real_fwrite(data, size, count, stream);
  Note(stream);
  return written;
}

int __wrap_fputc(int c, std::FILE* stream) {
  int result = __real_fputc(c, stream);
  Note(stream);
  return result;
}

int __wrap_putc(int c, std::FILE* stream) {
  int result = __real_putc(c, stream);
  Note(stream);
  return result;
}

int __wrap_fflush(std::FILE* stream) {
  int result = __real_fflush(stream);
  Note(stream);
  return result;
}
}

bool StandardOutputArrived(int* error) {
  errno = 0;
  __real_fflush(stdout);
  Note(stdout);
  *error = first_error;
  return !failed;
}

}  // namespace launcher
