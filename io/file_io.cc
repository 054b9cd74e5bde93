#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace io {

bool WriteAll(int fd, const void* data, size_t size) {
  const char* next = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, next, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    next += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAt(int fd, off_t offset, void* data, size_t size) {
  char* next = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = pread(fd, next, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = 0;
      return false;
    }
    next += n;
    offset += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadRest(int fd, std::string* text) {
  struct stat status;
  if (fstat(fd, &status) == 0 && status.st_size > 0)
    text->reserve(text->size() + static_cast<size_t>(status.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text->append(buffer, static_cast<size_t>(n));
  }
}

bool ReadFile(const std::string& path, std::string* text) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  text->clear();
  bool ok = ReadRest(fd, text);  // a directory fails here, with EISDIR
  int error = errno;
  close(fd);
  errno = error;
  return ok;
}

std::string FollowLinks(const std::string& path) {
  std::string name = path;
  for (int links = 0; links < 40; ++links) {
    char target[4096];
    ssize_t n = readlink(name.c_str(), target, sizeof target);
    if (n < 0 || static_cast<size_t>(n) == sizeof target) return links ? name : path;
    std::string next(target, static_cast<size_t>(n));
    size_t slash = name.rfind('/');
    if (next[0] != '/' && slash != std::string::npos) next = name.substr(0, slash + 1) + next;
    name = next;
  }
  return path;
}

std::string WorkingCopyName(const std::string& path, const std::string& suffix) {
  return path + "." + suffix;
}

bool ReplaceFile(const std::string& path, const std::string& working,
                 const std::string& contents, mode_t mode, uid_t uid, gid_t gid, int* kept) {
  if (kept) *kept = -1;
  unlink(working.c_str());
  int fd = open(working.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The owner first: a change of owner can clear the set-id bits.
  if (uid != static_cast<uid_t>(-1) && fchown(fd, uid, gid) != 0) {
    int ignored = fchown(fd, static_cast<uid_t>(-1), gid);  // the group alone, if that may be
    (void)ignored;
  }
  bool ok = WriteAll(fd, contents.data(), contents.size()) && fchmod(fd, mode) == 0;
  int error = errno;
  int reader = ok && kept ? open(working.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
  ok = close(fd) == 0 && ok && (!kept || reader >= 0);
  if (ok && rename(working.c_str(), path.c_str()) == 0) {
    if (kept) *kept = reader;
    return true;
  }
  if (ok) error = errno;
  if (reader >= 0) close(reader);
  unlink(working.c_str());
  errno = error;
  return false;
}

}  // namespace io
