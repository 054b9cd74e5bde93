#include "ini_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>

#include "file_io.h"

namespace rexxutil {

namespace {

// A parsed file, and the file it was parsed from, held open so that its
// inode number cannot pass to another file while it is cached.
struct Cached {
  int fd = -1;
  struct stat status {};
  std::unique_ptr<IniText> text;
  // Read while the file may still have been changing in the same tick of
  // the file system's clock: a change in place then may keep its time and
  // size, so it is not to be trusted later.
  bool racy = false;
};

constexpr size_t kMostCached = 8;

std::map<std::string, Cached>& Cache() {
  static auto* cache = new std::map<std::string, Cached>;
  return *cache;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool Unchanged(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         SameTime(a.st_mtim, b.st_mtim) && SameTime(a.st_ctim, b.st_ctim);
}

// Whether a file last changed at |changed| may be changed again without
// its time moving: within the same coarse tick as now.
bool Racy(const struct timespec& changed) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  long long ms = (now.tv_sec - changed.tv_sec) * 1000LL + (now.tv_nsec - changed.tv_nsec) / 1000000;
  return ms < 50;
}

void Forget(const std::string& name) {
  auto found = Cache().find(name);
  if (found == Cache().end()) return;
  close(found->second.fd);
  Cache().erase(found);
}

// Caches |text| as the contents of the open file |fd|, which now takes
// |fd| over.
IniText* Remember(const std::string& name, int fd, const struct stat& status,
                  std::unique_ptr<IniText> text, bool racy) {
  Forget(name);
  if (Cache().size() >= kMostCached) Forget(Cache().begin()->first);
  Cached& entry = Cache()[name];
  entry.fd = fd;
  entry.status = status;
  entry.text = std::move(text);
  entry.racy = racy;
  return entry.text.get();
}

// The cached text of |name| when the file |status| is the one cached.
IniText* Lookup(const std::string& name, const struct stat& status) {
  auto found = Cache().find(name);
  if (found == Cache().end()) return nullptr;
  if (found->second.racy || !Unchanged(found->second.status, status)) {
    Forget(name);
    return nullptr;
  }
  return found->second.text.get();
}

// Reads and caches the open file |fd| of |name|; nullptr on an error,
// with |fd| closed.
IniText* Parse(const std::string& name, int fd, const struct stat& status) {
  std::string text;
  if (!io::ReadRest(fd, &text)) {
    close(fd);
    return nullptr;
  }
  return Remember(name, fd, status, std::make_unique<IniText>(text), Racy(status.st_mtim));
}

// Waits for an exclusive lock on |fd|. A signal that would end the program
// (Ctrl-C, SIGTERM, SIGHUP) ends the wait: false then, and the signal is
// raised again once the wait is over, for the interpreter's handler.
bool LockWaiting(int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  if (errno != EWOULDBLOCK) return false;
  sigset_t before, stop;
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  sigemptyset(&stop);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    if (!sigismember(&before, sig)) sigaddset(&stop, sig);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  int caught = 0;
  bool locked = false;
  // The lock is asked for again after 1 ms, then each time twice as long
  // up to 20 ms; a signal of |stop| ends each pause at once.
  for (long pause = 1000000; !caught; pause = std::min(2 * pause, 20000000L)) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      locked = true;
      break;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    struct timespec wait = {0, pause};
    int sig = sigtimedwait(&stop, nullptr, &wait);
    if (sig > 0) caught = sig;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (caught) raise(caught);
  if (!locked && caught) errno = EINTR;
  return locked;
}

// Opens |path| through the kernel, so that its guards for links hold (a
// link another user planted in a sticky directory is not followed), makes
// it when missing, and locks it for a change; -1 on an error. *|name| is
// the name to replace it by. A writer that had the lock first may have
// replaced the file meanwhile: then the name is opened again.
int OpenLocked(const std::string& path, bool* created, std::string* name) {
  for (int tries = 0; tries < 1000; ++tries) {
    *created = false;
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      struct stat link;
      if (fd < 0 && errno == EEXIST && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);  // its missing target
      else if (fd < 0 && errno == EEXIST)
        continue;
      *created = fd >= 0;
    }
    if (fd < 0) return -1;  // read-only (EACCES) included
    bool locked = LockWaiting(fd);
    *name = io::NameOfOpen(fd, path);
    if (locked && !name->empty()) return fd;
    if (*created && !name->empty()) unlink(name->c_str());  // not left behind
    close(fd);
    if (!locked) return -1;
  }
  return -1;
}

// Removes the working copies that writers of |name| killed while writing
// left beside it: "NAME.sysini-" and six characters, regular files of this
// user that no writer holds locked. The caller holds the file's lock, so
// that no live writer is writing one.
void RemoveLeftCopies(const std::string& name) {
  size_t slash = name.rfind('/');
  std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  std::string prefix = name.substr(slash == std::string::npos ? 0 : slash + 1) + ".sysini-";
  DIR* listing = opendir(dir.c_str());
  if (!listing) return;
  static const uid_t own = geteuid();
  while (struct dirent* entry = readdir(listing)) {
    std::string copy = entry->d_name;
    if (copy.compare(0, prefix.size(), prefix) != 0) continue;
    size_t rest = copy.size() - prefix.size();
    if (rest != 6 && copy.compare(prefix.size(), std::string::npos, "new") != 0) continue;
    int fd = openat(dirfd(listing), copy.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held, named;
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == own &&
        flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dirfd(listing), copy.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino)
      unlinkat(dirfd(listing), copy.c_str(), 0);
    close(fd);
  }
  closedir(listing);
}

// Writes |contents| over the open file |fd| in place: for a file that
// cannot be replaced by a rename (another user's, in a sticky directory,
// or in a directory this process may not write). Its room is claimed
// first, so that a full disk fails before a byte is changed; a reader may
// still see part of the old text and part of the new while it is written.
bool WriteInPlace(int fd, const std::string& contents, const struct stat& status) {
  off_t size = static_cast<off_t>(contents.size());
  if (size > status.st_size) {
    int error = posix_fallocate(fd, 0, size);
    if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
      errno = error;
      return false;
    }
  }
  const char* next = contents.data();
  for (off_t at = 0; at < size;) {
    ssize_t n = pwrite(fd, next + at, static_cast<size_t>(size - at), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
  }
  return ftruncate(fd, size) == 0;
}

}  // namespace

const IniText* ReadIni(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    Forget(path);
    return nullptr;
  }
  if (IniText* text = Lookup(path, status)) return text;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    if (fd >= 0) close(fd);
    return nullptr;
  }
  return Parse(path, fd, status);
}

bool ChangeIni(const std::string& path, const std::function<void(IniText*)>& change) {
  bool created;
  std::string name;
  int fd = OpenLocked(path, &created, &name);  // the lock lasts until |fd| is closed
  if (fd < 0) return false;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return false;
  }
  std::unique_ptr<IniText> text;
  if (Lookup(path, status)) text = std::move(Cache()[path].text);
  Forget(path);  // the file is to change
  std::string contents;
  if (!text && io::ReadRest(fd, &contents)) text = std::make_unique<IniText>(contents);
  bool ok = text != nullptr;
  if (ok) {
    change(text.get());
    contents = text->text();
  }
  bool written = false;
  if (ok && !(created && contents.empty())) {  // a new file left empty is not kept
    RemoveLeftCopies(name);
    int now;  // what was written is what the file holds, for the next call
    written = io::ReplaceFile(name, name + ".sysini-XXXXXX", contents, status.st_mode & 07777,
                              status.st_uid, status.st_gid, &now);
    bool in_place = false;
    if (!written && (errno == EPERM || errno == EACCES)) {  // no rename over it: in place
      written = in_place = WriteInPlace(fd, contents, status);
      now = written ? dup(fd) : -1;
    }
    // A file changed in place keeps its inode: another change in the same
    // tick of the clock might then go unseen, as for any file read.
    struct stat now_status;
    if (written && fstat(now, &now_status) == 0)
      Remember(path, now, now_status, std::move(text), in_place && Racy(now_status.st_mtim));
    else if (written)
      close(now);
    ok = written;
  }
  if (created && !written) {  // the file this call made goes, empty or not written
    struct stat named;
    if (lstat(name.c_str(), &named) == 0 && named.st_ino == status.st_ino &&
        named.st_dev == status.st_dev)
      unlink(name.c_str());
  }
  flock(fd, LOCK_UN);  // the cache may hold the file open (in place: the same open file)
  close(fd);
  return ok;
}

}  // namespace rexxutil
