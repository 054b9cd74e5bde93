#include "ini_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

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

// Opens |name| (making it when missing) and locks it for a change; -1 on
// an error. A writer that had the lock first may have replaced the file
// meanwhile: then the name is opened again.
int OpenLocked(const std::string& name, bool* created) {
  for (int tries = 0; tries < 1000; ++tries) {
    *created = false;
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      fd = open(name.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno == EEXIST) continue;
      *created = fd >= 0;
    }
    if (fd < 0) return -1;
    int locked;
    do locked = flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    struct stat held, named;
    if (locked == 0 && fstat(fd, &held) == 0 && stat(name.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
      return fd;
    int error = errno;
    close(fd);
    if (locked != 0) {
      errno = error;
      return -1;
    }
  }
  return -1;
}

}  // namespace

const IniText* ReadIni(const std::string& path) {
  std::string name = io::FollowLinks(path);
  struct stat status;
  if (stat(name.c_str(), &status) != 0) {
    Forget(name);
    return nullptr;
  }
  if (IniText* text = Lookup(name, status)) return text;
  int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    if (fd >= 0) close(fd);
    return nullptr;
  }
  return Parse(name, fd, status);
}

bool ChangeIni(const std::string& path, const std::function<void(IniText*)>& change) {
  std::string name = io::FollowLinks(path);
  bool created;
  int fd = OpenLocked(name, &created);  // the lock lasts until |fd| is closed
  if (fd < 0) return false;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      (!created && faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0)) {
    close(fd);
    return false;
  }
  std::unique_ptr<IniText> text;
  if (Lookup(name, status)) text = std::move(Cache()[name].text);
  Forget(name);  // the file is to change
  std::string contents;
  if (!text && io::ReadRest(fd, &contents)) text = std::make_unique<IniText>(contents);
  bool ok = text != nullptr;
  if (ok) {
    change(text.get());
    contents = text->text();
  }
  if (ok && created && contents.empty()) {
    unlink(name.c_str());
  } else if (ok) {
    int now;  // what was written is what the file holds, for the next call
    ok = io::ReplaceFile(name, io::WorkingCopyName(name, "sysini-new"), contents,
                         status.st_mode & 07777, status.st_uid, status.st_gid, &now);
    if (ok && fstat(now, &status) == 0)
      Remember(name, now, status, std::move(text), false);
    else if (ok)
      close(now);
  } else if (created) {
    unlink(name.c_str());
  }
  close(fd);
  return ok;
}

}  // namespace rexxutil
