// The interpreter notes a failed write on standard output in its own stream
// state and then clears the stream's error flag, so once it has returned,
// ferror(stdout) no longer tells. Linked with -Wl,--wrap for the calls it
// writes through, these wrappers remember the first failure on stdout.
#include "output_check.h"

#include <cerrno>
#include <cstdio>

namespace {

bool failed = false;
int first_error = 0;

void Note(std::FILE* stream) {
  if (stream != stdout || failed) return;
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
  errno = 0;
  size_t written = __real_fwrite(data, size, count, stream);
  if (written < count) Note(stream);
  return written;
}

int __wrap_fputc(int c, std::FILE* stream) {
  errno = 0;
  int result = __real_fputc(c, stream);
  if (result == EOF) Note(stream);
  return result;
}

int __wrap_putc(int c, std::FILE* stream) {
  errno = 0;
  int result = __real_putc(c, stream);
  if (result == EOF) Note(stream);
  return result;
}

int __wrap_fflush(std::FILE* stream) {
  errno = 0;
  int result = __real_fflush(stream);
  if (result != 0) Note(stream);
  return result;
}
}

bool StandardOutputArrived(int* error) {
  errno = 0;
  if (__real_fflush(stdout) != 0 || std::ferror(stdout)) Note(stdout);
  *error = first_error;
  return !failed;
}
