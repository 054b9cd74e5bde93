#include "data_files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <map>

#include "crc32.h"
#include "file_io.h"
#include "image_reader.h"
#include "report.h"

namespace launcher {

// The C library's own functions, behind the wrappers below. Everything
// here is built with 64-bit file offsets, which name them with 64 (stat64,
// open64); the interpreter's library, built before, uses the plain names,
// which on a 64-bit machine take the same structures. A 32-bit build has
// only the 64 names to wrap.
#if defined(__LP64__)
#define TEMPUS_PLAIN_NAMES 1
#endif

extern "C" {
int __real_open64(const char* path, int flags, ...);
FILE* __real_fopen64(const char* path, const char* mode);
int __real_stat64(const char* path, struct stat* buf);
int __real_lstat64(const char* path, struct stat* buf);
// The C library's old stat entries, which only a static program wraps
// (cmake/static_libraries.cmake, for the interpreter's calls): weak, so
// that a sanitized build, linked to the shared C library without those
// wrappers and never calling these, links too.
__attribute__((weak)) int __real___xstat64(int version, const char* path, struct stat* buf);
__attribute__((weak)) int __real___lxstat64(int version, const char* path, struct stat* buf);
__attribute__((weak)) int __real___fxstat64(int version, int fd, struct stat* buf);
#if TEMPUS_PLAIN_NAMES
int __real_open(const char* path, int flags, ...);
FILE* __real_fopen(const char* path, const char* mode);
int __real_stat(const char* path, struct stat* buf);
int __real_lstat(const char* path, struct stat* buf);
__attribute__((weak)) int __real___xstat(int version, const char* path, struct stat* buf);
__attribute__((weak)) int __real___fxstat(int version, int fd, struct stat* buf);
__attribute__((weak)) int __real___lxstat(int version, const char* path, struct stat* buf);
#endif
// Each stat's own fstat, which fills the structure it fills, named by
// its symbol: on a 32-bit machine stat64's has 32-bit times, and the stat
// of a build with 64-bit times is __stat64_time64.
int __fstat_of_stat64(int fd, struct stat* buf) __asm__("fstat64");
#if !TEMPUS_PLAIN_NAMES
int __real___stat64_time64(const char* path, struct stat* buf);
int __real___lstat64_time64(const char* path, struct stat* buf);
int __fstat_of_time64(int fd, struct stat* buf) __asm__("__fstat64_time64");
#endif
int __real_access(const char* path, int mode);
int __real_faccessat(int dir, const char* path, int mode, int flags);
char* __real_realpath(const char* path, char* resolved);
char* __real___realpath_chk(const char* path, char* resolved, size_t size);
}

namespace data_files {

namespace {

struct Entry {
  PartEntry part;
  int backing = -1;  // a memory file with the checked bytes, made when first needed
  size_t size = 0;   // of those bytes
};

int packed_fd = -1;
std::map<std::string, Entry>* table = nullptr;  // by BesidePath

// A file that holds no name on disk: a memory file, or where the kernel
// has none (before Linux 3.17) a temporary file removed at once.
int AnonymousFile(const char* name) {
  int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd >= 0 || errno != ENOSYS) return fd;
  const char* dir = std::getenv("TMPDIR");
  std::string temporary = std::string(dir && *dir ? dir : "/tmp") + "/rxlaunch-data.XXXXXX";
  fd = mkostemp(&temporary[0], O_CLOEXEC);
  if (fd >= 0) unlink(temporary.c_str());
  return fd;
}

// Copies |size| bytes of |from|, from its start, to |to| at its place.
bool CopyFile(int from, int to, size_t size) {
  off_t at = 0;
  while (static_cast<size_t>(at) < size) {
    ssize_t n = sendfile(to, from, &at, size - static_cast<size_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
  }
  return true;
}

// Bytes that fail their checksum stop the program, as a damaged module
// does when it is called.
[[noreturn]] void Damaged() { report::CannotLoad(3); }

// Copies the stored bytes of |part| to |fd|, checking them on the way.
bool Copy(const PartEntry& part, int fd) {
  static char buffer[1 << 20];
  uint32_t crc = 0;
  for (uint32_t done = 0; done < part.length;) {
    size_t want = std::min<size_t>(sizeof buffer, part.length - done);
    ssize_t n = pread(packed_fd, buffer, want, static_cast<off_t>(part.offset) + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Damaged();
    crc = Crc32(crc, buffer, static_cast<size_t>(n));
    if (!io::WriteAll(fd, buffer, static_cast<size_t>(n))) return false;
    done += static_cast<uint32_t>(n);
  }
  if (crc != part.checksum) Damaged();
  return true;
}

// Writes the bytes of the compressed |part|, checked and expanded, to |fd|.
bool WriteExpanded(const PartEntry& part, int fd) {
  int own = fcntl(packed_fd, F_DUPFD_CLOEXEC, 0);
  std::FILE* file = own < 0 ? nullptr : fdopen(own, "rb");
  if (!file) {
    if (own >= 0) close(own);
    return false;
  }
  std::string bytes;
  bool read = ReadPart(file, part, &bytes);
  std::fclose(file);
  if (!read) Damaged();
  return io::WriteAll(fd, bytes.data(), bytes.size());
}

// The entry's memory file, read from the packed file and checked once.
// It looks like the file a program would have made: mode 0644, the
// process's owner, the packed file's times.
int Backing(Entry* entry) {
  if (entry->backing >= 0) return entry->backing;
  int fd = AnonymousFile(entry->part.name.c_str());
  if (fd < 0) return -1;
  bool written = entry->part.compressed ? WriteExpanded(entry->part, fd) : Copy(entry->part, fd);
  if (!written) {
    int error = errno;
    close(fd);
    errno = error ? error : ENOSPC;
    return -1;
  }
  off_t end = lseek(fd, 0, SEEK_CUR);
  entry->size = end > 0 ? static_cast<size_t>(end) : 0;
  fchmod(fd, 0644);
  struct stat own;
  if (fstat(packed_fd, &own) == 0) {
    struct timespec times[2] = {own.st_atim, own.st_mtim};
    futimens(fd, times);
  }
  entry->backing = fd;
  return fd;
}

// A descriptor of its own, at the start, for one read-only open: the
// memory file opened again (so that it has the same identity for fstat),
// or where /proc is missing a copy of it.
int OpenBundled(Entry* entry, int flags) {
  int backing = Backing(entry);
  if (backing < 0) return -1;
  char again[40];
  std::snprintf(again, sizeof again, "/proc/self/fd/%d", backing);
  int fd = __real_open64(again, O_RDONLY | (flags & O_CLOEXEC));
  if (fd >= 0) return fd;
  fd = AnonymousFile(entry->part.name.c_str());
  if (fd < 0) return -1;
  if (!CopyFile(backing, fd, entry->size) || lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    errno = EIO;
    return -1;
  }
  fchmod(fd, 0644);
  if (!(flags & O_CLOEXEC)) fcntl(fd, F_SETFD, 0);
  return fd;
}

// The bundled file |path| names, or null. A path through a symbolic link
// is tried again with its folder resolved.
Entry* Find(const char* path) {
  if (!table || !path || !*path) return nullptr;
  std::string cwd;
  if (path[0] != '/') {
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here)) return nullptr;
    cwd = here;
  }
  std::string name = Normalized(path, cwd);
  auto it = table->find(name);
  if (it != table->end()) return &it->second;
  size_t slash = name.rfind('/');
  char folder[PATH_MAX];
  if (slash == 0 || !__real_realpath(name.substr(0, slash).c_str(), folder)) return nullptr;
  it = table->find(std::string(folder) + name.substr(slash));
  return it == table->end() ? nullptr : &it->second;
}

// The bundled file that answers for |path|: one that no real file hides.
Entry* Bundled(const char* path) {
  Entry* entry = Find(path);
  if (!entry) return nullptr;
  int error = errno;
  struct stat real;
  bool exists = __real_lstat64(path, &real) == 0 || errno != ENOENT;
  errno = error;
  return exists ? nullptr : entry;
}

// Makes the real file |path| with the bundled bytes, for a change that
// keeps them; one made meanwhile is left as it is.
bool Materialize(Entry* entry, const char* path) {
  int from = Backing(entry);
  if (from < 0) return false;
  int to = __real_open64(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (to < 0) return errno == EEXIST;
  bool ok = CopyFile(from, to, entry->size);
  int error = errno;
  close(to);
  if (!ok) {
    unlink(path);
    errno = error ? error : EIO;
  }
  return ok;
}

bool Writes(int flags) { return (flags & O_ACCMODE) != O_RDONLY; }

// realpath of a bundled file: the name it is served under.
char* ResolvedPath(Entry* entry, char* resolved) {
  std::string name;
  for (const auto& [beside, candidate] : *table)
    if (&candidate == entry) name = beside;
  if (name.size() >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  if (!resolved && !(resolved = static_cast<char*>(std::malloc(PATH_MAX)))) return nullptr;
  std::memcpy(resolved, name.c_str(), name.size() + 1);
  return resolved;
}

}  // namespace

void Serve(std::FILE* file, const std::vector<PartEntry>& entries, const std::string& own_path) {
  auto served = new std::map<std::string, Entry>;
  for (const PartEntry& entry : entries)
    if (entry.kind == PartKind::kData) (*served)[BesidePath(own_path, entry.name)].part = entry;
  if (served->empty()) {
    delete served;
    return;
  }
  packed_fd = fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
  if (packed_fd < 0) {
    delete served;
    return;
  }
  table = served;
}

}  // namespace data_files

using data_files::Bundled;
using data_files::Entry;

namespace {

using OpenFunction = int (*)(const char*, int, ...);
using OpenStreamFunction = FILE* (*)(const char*, const char*);
using StatFunction = int (*)(const char*, struct stat*);
using FstatFunction = int (*)(int, struct stat*);
using VersionedStatFunction = int (*)(int, const char*, struct stat*);
using VersionedFstatFunction = int (*)(int, int, struct stat*);

int Open(OpenFunction real, const char* path, int flags, mode_t mode) {
  if (Entry* entry = Bundled(path)) {
    // The file is there, and it is no directory.
    if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL) || (flags & O_DIRECTORY)) {
      errno = flags & O_DIRECTORY ? ENOTDIR : EEXIST;
      return -1;
    }
    if (!data_files::Writes(flags)) return data_files::OpenBundled(entry, flags);
    if (!(flags & O_TRUNC) && !data_files::Materialize(entry, path)) return -1;
  }
  return real(path, flags, mode);
}

FILE* OpenStream(OpenStreamFunction real, const char* path, const char* mode) {
  if (Entry* entry = Bundled(path)) {
    bool update = std::strchr(mode, '+') != nullptr;
    if (mode[0] == 'r' && !update) {
      int fd = data_files::OpenBundled(entry, std::strchr(mode, 'e') ? O_CLOEXEC : 0);
      if (fd < 0) return nullptr;
      FILE* stream = fdopen(fd, mode);
      if (!stream) close(fd);
      return stream;
    }
    if ((mode[0] == 'r' || mode[0] == 'a') && !data_files::Materialize(entry, path))
      return nullptr;
  }
  return real(path, mode);
}

// A stat of a bundled file: its memory file's, filled by |real_fstat| as
// the caller's structure is laid out.
int Stat(StatFunction real, FstatFunction real_fstat, const char* path, struct stat* buf) {
  if (Entry* entry = Bundled(path)) {
    int fd = data_files::Backing(entry);
    return fd < 0 ? -1 : real_fstat(fd, buf);
  }
  return real(path, buf);
}

// The interpreter's library calls the stat of an older C library, whose
// structure differs on some machines (mips64el): the same version's fstat
// fills it as the caller reads it.
int VersionedStat(VersionedStatFunction real, VersionedFstatFunction real_fstat, int version,
                  const char* path, struct stat* buf) {
  if (Entry* entry = Bundled(path)) {
    int fd = data_files::Backing(entry);
    return fd < 0 ? -1 : real_fstat(version, fd, buf);
  }
  return real(version, path, buf);
}

mode_t ModeOf(int flags, va_list list) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(list, mode_t) : 0;
}

}  // namespace

extern "C" {

#define TEMPUS_WRAP_FILE_CALLS(OPEN, FOPEN, STAT, LSTAT, FSTAT)                        \
  int __wrap_##OPEN(const char* path, int flags, ...) {                               \
    va_list list;                                                                     \
    va_start(list, flags);                                                            \
    mode_t mode = ModeOf(flags, list);                                                \
    va_end(list);                                                                     \
    return Open(__real_##OPEN, path, flags, mode);                                    \
  }                                                                                   \
  FILE* __wrap_##FOPEN(const char* path, const char* mode) {                          \
    return OpenStream(__real_##FOPEN, path, mode);                                    \
  }                                                                                   \
  int __wrap_##STAT(const char* path, struct stat* buf) {                             \
    return Stat(__real_##STAT, FSTAT, path, buf);                                     \
  }                                                                                   \
  int __wrap_##LSTAT(const char* path, struct stat* buf) {                            \
    return Stat(__real_##LSTAT, FSTAT, path, buf);                                    \
  }

TEMPUS_WRAP_FILE_CALLS(open64, fopen64, stat64, lstat64, __fstat_of_stat64)
#if TEMPUS_PLAIN_NAMES
TEMPUS_WRAP_FILE_CALLS(open, fopen, stat, lstat, fstat)
#else
int __wrap___stat64_time64(const char* path, struct stat* buf) {
  return Stat(__real___stat64_time64, __fstat_of_time64, path, buf);
}
int __wrap___lstat64_time64(const char* path, struct stat* buf) {
  return Stat(__real___lstat64_time64, __fstat_of_time64, path, buf);
}
#endif

// The interpreter's library stats a path through the C library's old
// entries (__xstat, with 64 on a 32-bit machine), whose wrappers move the
// times under faketime (libc/preloaded_clock.cc) and ask here for the
// status itself, which is then the C library's own (moved once).
#if TEMPUS_PLAIN_NAMES
int tempus_stat_path(int version, const char* path, struct stat* buf) {
  return VersionedStat(__real___xstat, __real___fxstat, version, path, buf);
}
int tempus_lstat_path(int version, const char* path, struct stat* buf) {
  return VersionedStat(__real___lxstat, __real___fxstat, version, path, buf);
}
#else
int tempus_stat_path(int version, const char* path, struct stat* buf) {
  return VersionedStat(__real___xstat64, __real___fxstat64, version, path, buf);
}
int tempus_lstat_path(int version, const char* path, struct stat* buf) {
  return VersionedStat(__real___lxstat64, __real___fxstat64, version, path, buf);
}
#endif

#if TEMPUS_WRAP_INTERPRETER_STAT
// A program linked without those wrappers (a sanitized build, which is not
// static) has the interpreter's entries come here directly.
int __wrap___xstat(int version, const char* path, struct stat* buf) {
  return tempus_stat_path(version, path, buf);
}
int __wrap___lxstat(int version, const char* path, struct stat* buf) {
  return tempus_lstat_path(version, path, buf);
}
int __wrap___fxstat(int version, int fd, struct stat* buf) {
  return __real___fxstat(version, fd, buf);
}
#endif

namespace {

// Reading a bundled file is allowed; writing it writes the real file, so
// that is allowed where the folder takes a new file; it runs nothing.
int AccessBundled(const char* path, int mode) {
  if (mode & X_OK) {
    errno = EACCES;
    return -1;
  }
  if (!(mode & W_OK)) return 0;
  std::string name = path;
  size_t slash = name.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
  return __real_access(folder.c_str(), W_OK);
}

}  // namespace

int __wrap_access(const char* path, int mode) {
  if (Bundled(path)) return AccessBundled(path, mode);
  return __real_access(path, mode);
}

int __wrap_faccessat(int dir, const char* path, int mode, int flags) {
  if ((dir == AT_FDCWD || (path && path[0] == '/')) && Bundled(path))
    return AccessBundled(path, mode);
  return __real_faccessat(dir, path, mode, flags);
}

char* __wrap_realpath(const char* path, char* resolved) {
  if (Entry* entry = Bundled(path)) return data_files::ResolvedPath(entry, resolved);
  return __real_realpath(path, resolved);
}

char* __wrap___realpath_chk(const char* path, char* resolved, size_t size) {
  if (Entry* entry = Bundled(path)) {
    if (size < PATH_MAX) std::abort();  // as the C library's own check
    return data_files::ResolvedPath(entry, resolved);
  }
  return __real___realpath_chk(path, resolved, size);
}

}  // extern "C"

}  // namespace launcher
