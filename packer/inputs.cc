/*
 * Opens and reads input files, and checks and names output files. Inputs must be regular files,
 * except that "-" reads standard input whatever it is. ReadInput gets its descriptor from
 * OpenRegularFile and closes it itself; other callers of OpenRegularFile own the one they receive.
 */
#include "inputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "names.h"

namespace {

// What a file that is not a regular one is, for messages.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory";
  const char* kind = S_ISFIFO(mode)   ? "a FIFO or pipe"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISSOCK(mode) ? "a socket"
                                      : "not a file";
  return std::string("is ") + kind + ", not a regular file";
}

bool ReadAll(int fd, size_t expected, std::string* contents, std::string* error) {
  try {
    contents->clear();
    // |expected| just saves reallocations: the loop reads to the end of the file, so 0 for
    // standard input or a size that has changed does no harm.
    contents->reserve(expected);
    char buffer[65536];
    for (;;) {
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *error = std::strerror(errno);
        return false;
      }
      if (n == 0) return true;
      contents->append(buffer, static_cast<size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    // clear() alone may keep the buffer, so the memory is given back before the message needs
    // some.
    contents->clear();
    contents->shrink_to_fit();
    *error = "out of memory (the file is too large to hold)";
  } catch (const std::length_error&) {
    *error = "out of memory (the file is too large to hold)";
  }
  return false;
}

}  // namespace

std::string InputName(const std::string& path) {
  return path == "-" ? "standard input" : Quoted(path);
}

int OpenRegularFile(const std::string& path, std::string* error) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang before its kind could be
  // checked. The flag is taken off again once the file proves regular.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = std::strerror(errno);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    *error = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    *error = KindOf(st.st_mode);
  } else {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
  }
  close(fd);
  return -1;
}

bool ReadInput(const std::string& path, std::string* contents, std::string* error) {
  if (path == "-") return ReadAll(STDIN_FILENO, 0, contents, error);
  int fd = OpenRegularFile(path, error);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && ReadAll(fd, static_cast<size_t>(st.st_size), contents, error);
  close(fd);
  return ok;
}

bool CheckOutput(const std::string& path, std::string* error) {
  if (!path.empty() && path.back() == '/') {
    *error = "names a directory, not a file";
    return false;
  }
  struct stat st;
  // lstat looks at a link itself, so one that points nowhere is accepted below as a link.
  if (lstat(path.c_str(), &st) != 0) return true;  // a new file; writing tells the rest
  if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return true;
  *error = KindOf(st.st_mode) + "; it was not replaced";
  return false;
}

std::string TemporaryTemplate(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::string dir = path.substr(0, start), base = path.substr(start);
  const size_t suffix = 7;  // ".XXXXXX"
  // Long names lose as much as the suffix adds: 255 bytes become 248 + 7 = 255, still within a
  // usual file name limit. Names of up to 14 bytes keep at most 7, so 10 become 7 + 7 = 14.
  size_t keep = base.size() <= 2 * suffix ? std::min(base.size(), suffix) : base.size() - suffix;
  return dir + base.substr(0, keep) + ".XXXXXX";
}
