/*
 * Opens the running process's executable, reads the packed program in it and settles the path it
 * is known by. OpenOwnFile drives the steps through a System: open and read /proc/self/exe, fall
 * back to the program name if that gives no marked file, then resolve whichever path was opened.
 * On success the open stream passes to the caller in OwnFile.
 */
#include "own_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "image_header.h"

namespace launcher {

std::FILE* RealSystem::OpenRegularFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  struct stat st;
  // Checks the open descriptor, not the path, so the file tested is the one returned. On Linux
  // fopen can open a directory for reading, hence the test.
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

const char* RealSystem::GetEnv(const char* name) { return std::getenv(name); }

ReadStatus RealSystem::ReadPacked(std::FILE* file, PackedFile* packed) {
  return ReadPackedFile(file, ThisBuildHeader(), packed);
}

std::string RealSystem::RealPath(const std::string& path) {
  // The kernel's own name of the running file is already absolute and
  // free of symbolic links: one readlink instead of realpath's one for
  // each part of the path. Not for a file since removed (the kernel adds
  // " (deleted)"), which realpath answers as before.
  if (path == "/proc/self/exe") {
    char link[4096];
    ssize_t n = readlink(path.c_str(), link, sizeof link);
    static const char kDeleted[] = " (deleted)";
    const size_t deleted = sizeof kDeleted - 1;
    // A full buffer may hold a cut-off path, so n must stay below 4096; otherwise realpath
    // decides.
    if (n > 0 && n < static_cast<ssize_t>(sizeof link) && link[0] == '/' &&
        !(static_cast<size_t>(n) >= deleted &&
          std::memcmp(link + n - deleted, kDeleted, deleted) == 0))
      return std::string(link, static_cast<size_t>(n));
  }
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return "";
  std::string result = resolved;
  std::free(resolved);
  return result;
}

namespace {

std::FILE* SearchPath(System* system, const std::string& name, std::string* found) {
  const char* path = system->GetEnv("PATH");
  if (!path || name.empty()) return nullptr;
  std::string entries = path;
  size_t start = 0;
  // For "/a::/b" (size 6) start goes 0, 3, 4, then 7, which ends the loop; the entry at 3 is
  // empty.
  while (start <= entries.size()) {
    size_t end = entries.find(':', start);
    if (end == std::string::npos) end = entries.size();
    std::string dir = entries.substr(start, end - start);
    start = end + 1;
    if (dir.empty()) continue;  // an empty entry would mean the current directory
    if (dir.back() != '/') dir += '/';
    if (std::FILE* file = system->OpenRegularFile(dir + name)) {
      *found = dir + name;
      return file;
    }
  }
  return nullptr;
}

std::FILE* OpenByName(System* system, const std::string& program_name, std::string* found) {
  if (program_name.find('/') == std::string::npos)
    return SearchPath(system, program_name, found);
  *found = program_name;
  return system->OpenRegularFile(program_name);
}

}  // namespace

bool OpenOwnFile(System* system, const std::string& program_name, OwnFile* own) {
  std::string found = "/proc/self/exe";
  // Cleared so that open_error cannot pick up an earlier call's errno.
  errno = 0;
  own->file = system->OpenRegularFile(found);
  if (!own->file) own->open_error = errno;
  if (own->file) {
    own->status = system->ReadPacked(own->file, &own->packed);
    // The marker decides, not the status: a marked but damaged file is kept and its status
    // reported.
    if (!own->packed.descriptor.marked) {  // not this program's file: the loader's
      std::fclose(own->file);
      own->file = nullptr;
    }
  }
  if (!own->file) {
    own->file = OpenByName(system, program_name, &found);
    if (!own->file) return false;
    // Drops what the rejected file's reading left behind.
    own->packed = PackedFile();
    own->status = system->ReadPacked(own->file, &own->packed);
  }
  own->path = system->RealPath(found);
  if (own->path.empty()) own->path = program_name;
  return true;
}

}  // namespace launcher
