/*
 * Puts a finished executable in place by way of a temporary file and a rename, and answers what a
 * path names by asking the file system.
 */
#include "files.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "file_io.h"
#include "inputs.h"
#include "signals.h"

namespace packer {

bool WriteExecutable(const std::string& path, const std::string& contents) {
  std::string temporary = TemporaryTemplate(path);
  int fd = MakeTemporary(&temporary);
  if (fd < 0) return false;
  bool ok = io::WriteAll(fd, contents.data(), contents.size());
  // The mask can only be read by setting it, so it is put back at once. It belongs to the whole
  // process.
  mode_t mask = umask(0);
  umask(mask);
  // With a mask of 022 the file gets mode 0755.
  ok = ok && fchmod(fd, 0777 & ~mask) == 0;
  // close() stands first so that it runs even after a failed write.
  ok = close(fd) == 0 && ok;
  ok = ok && RenameTemporary(temporary, path);
  if (!ok) RemoveTemporary(temporary);
  return ok;
}

bool ReplacesInput(const std::string& input, const std::string& output) {
  struct stat in, out;
  return input != "-" && stat(input.c_str(), &in) == 0 && lstat(output.c_str(), &out) == 0 &&
         in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

std::string OwnDirectory() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // Without /proc (a bare root), the path rxpack was started by.
  const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  std::string path = n > 0 ? std::string(buffer, static_cast<size_t>(n))
                           : started != nullptr ? started : "";
  // Without a slash, npos + 1 is 0 and the result is empty.
  return path.substr(0, path.rfind('/') + 1);
}

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExecutable(const std::string& path) {
  return IsFile(path) && access(path.c_str(), X_OK) == 0;
}

}  // namespace packer
