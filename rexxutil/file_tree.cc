#include "file_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "call.h"
#include "stem_writer.h"

namespace rexxutil {
namespace {

// What the options and the attribute mask ask for.
struct Request {
  bool files = true;
  bool directories = true;
  bool recurse = false;
  bool names_only = false;
  char form = 0;     // 0, 'T' or 'L'
  char mask[5] = {};  // '+' set, '-' clear, 0 either, in the order A D H R S
};

Request ReadOptions(const std::string& options, const std::string& mask) {
  Request request;
  bool f = false, d = false;
  for (char c : options) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
      case 'F': f = true; break;
      case 'D': d = true; break;
      case 'B': f = d = true; break;
      case 'S': request.recurse = true; break;
      case 'O': request.names_only = true; break;
      case 'T': request.form = 'T'; break;
      case 'L': request.form = 'L'; break;
      default: break;  // regutil ignores letters it does not know
    }
  }
  if (f || d) {
    request.files = f;
    request.directories = d;
  }
  for (size_t i = 0; i < mask.size() && i < 5; ++i)
    if (mask[i] == '+' || mask[i] == '-') request.mask[i] = mask[i];
  return request;
}

// The attributes as regutil reads them on Linux: archive and directory both
// mean a directory, nothing is hidden, read-only is "not writable by this
// process", and everything is a system file. |name| is in |directory|.
bool MatchesMask(const Request& request, bool is_directory, int directory, const char* name) {
  bool read_only = request.mask[3] && faccessat(directory, name, W_OK, 0) != 0;
  bool attributes[5] = {is_directory, is_directory, false, read_only, true};
  for (int i = 0; i < 5; ++i) {
    if (request.mask[i] == '+' && !attributes[i]) return false;
    if (request.mask[i] == '-' && attributes[i]) return false;
  }
  return true;
}

struct Entry {
  std::string name;
  unsigned char type;  // from the directory entry: DT_DIR, DT_UNKNOWN, ...
};

// Past this depth a directory lets go of its parent while it is walked and
// opens it again through "..", so that a deep tree needs no more open
// files than this.
constexpr int kHeldDepth = 64;

bool SameFile(int fd, const struct stat& status) {
  struct stat now;
  return fstat(fd, &now) == 0 && now.st_dev == status.st_dev && now.st_ino == status.st_ino;
}

// The entries of the directory open as |fd| but "." and "..", in
// directory order; none when it cannot be read.
std::vector<Entry> ReadEntries(int fd) {
  std::vector<Entry> entries;
  int reading = dup(fd);
  DIR* stream = reading < 0 ? nullptr : fdopendir(reading);
  if (!stream) {
    if (reading >= 0) close(reading);
    return entries;
  }
  while (struct dirent* entry = readdir(stream)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    entries.push_back({name, entry->d_type});
  }
  closedir(stream);
  return entries;
}

// A directory being walked: its entries, the next to look at, and the
// length of its path in the walk's path.
struct Level {
  int fd;  // -1 while let go
  std::vector<Entry> entries;
  size_t next = 0;
  size_t path_size = 0;
  bool parent_let_go = false;  // the directory above was closed while this one is walked
  struct stat parent = {};     // that directory, to know it again through ".."
};

// Lists the directory open as |fd| (whose absolute path is |path|, no
// trailing slash unless it is "/"), the subdirectories' entries right
// after each subdirectory when asked to, to any depth: the directories
// being walked are kept in a list, not on the stack (a tree of 20,000
// levels would overflow it). Names are taken relative to the directory's
// fd, so that no path is too long for the system. Returns |fd| open again
// (it may have been let go), or -1; false in *|ok| when the walk could not
// go on (the tree moved under it). Each line goes to |out| as it is found.
int Walk(int fd, const std::string& path, const std::string& pattern, const Request& request,
         StemWriter* out, bool* ok) {
  bool need_status = !request.names_only;
  std::string child = path == "/" ? "" : path;  // then "/" and an entry's name
  std::vector<Level> levels(1);
  levels[0].fd = fd;
  levels[0].entries = ReadEntries(fd);
  levels[0].path_size = child.size();
  while (true) {
    Level& level = levels.back();
    if (level.next == level.entries.size()) {  // done: back to the directory above
      Level done = std::move(level);
      levels.pop_back();
      if (levels.empty()) return done.fd;
      Level& above = levels.back();
      if (done.parent_let_go) {
        above.fd = done.fd < 0 ? -1 : openat(done.fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (above.fd >= 0 && !SameFile(above.fd, done.parent)) {
          close(above.fd);
          above.fd = -1;
        }
      }
      if (done.fd >= 0) close(done.fd);
      if (above.fd < 0) {  // moved: the walk ends, every directory let go
        *ok = false;
        for (const Level& open : levels)
          if (open.fd >= 0) close(open.fd);
        return -1;
      }
      continue;
    }
    const Entry& entry = level.entries[level.next++];
    const char* name = entry.name.c_str();
    struct stat status = {};
    bool known = entry.type != DT_UNKNOWN && !need_status;
    if (!known && fstatat(level.fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    bool is_directory = known ? entry.type == DT_DIR : S_ISDIR(status.st_mode);
    // A directory that the attribute mask refuses is not entered either.
    if (!MatchesMask(request, is_directory, level.fd, name)) continue;
    child.resize(level.path_size);
    child += '/';
    child += entry.name;
    if (fnmatch(pattern.c_str(), name, 0) == 0 &&
        (is_directory ? request.directories : request.files)) {
      if (request.names_only) {
        out->Add(child.data(), child.size(), nullptr, 0);
      } else {
        std::string line = TreeLine(status, child, request.form, false);
        out->Add(line.data(), line.size(), nullptr, 0);
      }
    }
    if (!request.recurse || !is_directory) continue;
    int sub = openat(level.fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) continue;
    Level below;
    below.fd = sub;
    below.path_size = child.size();
    below.parent_let_go = levels.size() - 1 >= kHeldDepth && fstat(level.fd, &below.parent) == 0;
    if (below.parent_let_go) {
      close(level.fd);
      level.fd = -1;
    }
    below.entries = ReadEntries(sub);
    levels.push_back(std::move(below));  // |level| is not used after this
  }
}

}  // namespace

std::string ModeString(mode_t mode) {
  char type = S_ISDIR(mode)    ? 'd'
              : S_ISLNK(mode)  ? 'l'
              : S_ISFIFO(mode) ? 'p'
              : S_ISSOCK(mode) ? 's'
              : S_ISCHR(mode)  ? 'c'
              : S_ISBLK(mode)  ? 'b'
                               : '-';
  std::string text(1, type);
  const char* letters = "rwxrwxrwx";
  for (int i = 0; i < 9; ++i) text += (mode & (0400 >> i)) ? letters[i] : '-';
  return text;
}

std::string TreeLine(const struct stat& status, const std::string& path, char form,
                     bool names_only) {
  if (names_only) return path;
  struct tm local;
  time_t when = ShownFileTime(status.st_mtim);
  localtime_r(&when, &local);
  const char* format = form == 'T'   ? "%Y/%m/%d/%H/%M"
                       : form == 'L' ? "%Y-%m-%d %H:%M:%S"
                                     : "%a %b %e %H:%M:%S %Y";
  char date[64];
  strftime(date, sizeof date, format, &local);
  char size[32];
  std::snprintf(size, sizeof size, "%10lld", static_cast<long long>(status.st_size));
  return std::string(date) + " " + size + " " + ModeString(status.st_mode) + " " + path;
}

APIRET SysFileTree(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc < 2 || argc > 5 || !HasArg(argc, argv, 1) || !NameArg(argc, argv, 0))
    return kIncorrectCall;
  std::string spec = Arg(argc, argv, 0);
  std::string stem = StemName(Arg(argc, argv, 1));
  Request request = ReadOptions(Arg(argc, argv, 2), Arg(argc, argv, 3));

  size_t slash = spec.rfind('/');
  std::string directory = slash == std::string::npos ? "." : spec.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? spec : spec.substr(slash + 1);
  if (pattern.empty()) pattern = "*";
  char resolved[PATH_MAX];
  int code = 0;
  DropVariable(stem);
  StemWriter out(stem);
  if (realpath(directory.c_str(), resolved)) {
    int fd = open(resolved, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool ok = true;
    if (fd >= 0) fd = Walk(fd, resolved, pattern, request, &out, &ok);
    if (fd >= 0) close(fd);
    if (!ok) code = 1;  // the tree moved while it was walked
  } else {
    code = 2;
  }
  if (!out.Finish()) return kIncorrectCall;
  return Answer(result, code);
}

}  // namespace rexxutil
