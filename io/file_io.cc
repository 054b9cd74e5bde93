#include "file_io.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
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

std::string NameOfOpen(int fd, const std::string& path) {
  std::string name;
  char link[64], target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, target, sizeof target);
  if (n > 0 && static_cast<size_t>(n) < sizeof target && target[0] == '/')
    name.assign(target, static_cast<size_t>(n));
  else
    name = FollowLinks(path);
  struct stat held, named;
  if (fstat(fd, &held) != 0 || lstat(name.c_str(), &named) != 0 || named.st_dev != held.st_dev ||
      named.st_ino != held.st_ino)
    return "";
  return name;
}

std::string WorkingCopyName(const std::string& path, const std::string& suffix) {
  return path + "." + suffix;
}

namespace {

// Renames |from| over |to|. Where |to| is a file the two names are exchanged
// and the old file then removed: as atomic for a reader, and it spares the
// flush to the disk that ext4 starts on a rename over a file (four times
// the cost of the rest of a small write).
bool Rename(const std::string& from, const std::string& to) {
  struct stat target;
  if (lstat(to.c_str(), &target) == 0 && S_ISREG(target.st_mode) &&
      renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
    unlink(from.c_str());
    return true;
  }
  return rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

bool ReplaceFile(const std::string& path, const std::string& working,
                 const std::string& contents, mode_t mode, uid_t uid, gid_t gid, int* kept) {
  if (kept) *kept = -1;
  const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  static const char kTemplate[] = "XXXXXX";
  std::string made = working;
  int fd;
  if (made.size() >= 6 && made.compare(made.size() - 6, 6, kTemplate) == 0) {
    fd = mkostemp(&made[0], O_CLOEXEC);  // 0600, O_EXCL: never a link's target
  } else {
    fd = open(made.c_str(), flags, 0600);
    if (fd < 0 && errno == EEXIST && unlink(made.c_str()) == 0)  // left by a writer killed
      fd = open(made.c_str(), flags, 0600);
  }
  if (fd < 0) return false;
  // The owner first: a change of owner can clear the set-id bits.
  static const uid_t own_uid = geteuid();
  static const gid_t own_gid = getegid();
  if (uid != static_cast<uid_t>(-1) && (uid != own_uid || gid != own_gid) &&
      fchown(fd, uid, gid) != 0) {
    int ignored = fchown(fd, static_cast<uid_t>(-1), gid);  // the group alone, if that may be
    (void)ignored;
  }
  // Locked until the working name is clean again (see Rename): a writer
  // that takes a lock on the file before it writes waits for that too.
  bool ok = flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            WriteAll(fd, contents.data(), contents.size()) && fchmod(fd, mode) == 0 &&
            Rename(made, path);
  int error = errno;
  if (!ok) unlink(made.c_str());
  flock(fd, LOCK_UN);
  if (ok && kept) {
    *kept = fd;
    return true;
  }
  // A write error that only the close reports (NFS) comes after the rename.
  if (close(fd) != 0 && ok) return false;
  errno = error;
  return ok;
}

}  // namespace io
