/*
 * Turns the paths a user gives into file contents, a list of data files, or a verdict on an output
 * path. A named file is read through OpenRegularFile, which judges the descriptor it has opened
 * and not the path, and then ReadAll, which reads to the end; standard input goes straight to
 * ReadAll. CollectData reads no contents: it settles the stored name with CleanName, walks a
 * folder with ListDirectory and appends to the caller's list.
 */
#include "inputs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <new>
#include <stdexcept>

#include "names.h"

namespace packer {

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

// |expected| only sizes the first reservation. The loop runs until read gives 0, so a pipe (0
// expected) or a file that grew since its size was taken is still read to its end.
bool ReadAll(int fd, size_t expected, std::string* contents, std::string* error) {
  try {
    contents->clear();
    contents->reserve(expected);
    char buffer[65536];
    for (;;) {
      ssize_t n = read(fd, buffer, sizeof buffer);
      // A signal came before any byte was read, so nothing is lost by asking again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *error = std::strerror(errno);
        return false;
      }
      if (n == 0) return true;
      contents->append(buffer, static_cast<size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    // clear keeps the buffer, so shrink_to_fit asks for it to be given back before the message
    // below needs memory of its own.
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
  // With O_NONBLOCK the open of a FIFO that has no writer returns at once, and fstat can then
  // refuse it. Checking the open descriptor also means that the file judged is the file read.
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
    // Only the open needed the flag. The caller gets an ordinary blocking descriptor, and must
    // close it.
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
  // The size is a hint for ReadAll's reservation, not a limit on what it reads.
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
  // lstat judges a symbolic link itself, so a link passes whatever it leads to, even nothing.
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
  // The suffix adds 7 bytes, so a last part of up to 14 bytes keeps at most its first 7, and a
  // longer one gives up its last 7. "a.rex" becomes "a.rex.XXXXXX" (12 bytes); a 20-byte name
  // keeps 13 and stays at 20.
  size_t keep = base.size() <= 2 * suffix ? std::min(base.size(), suffix) : base.size() - suffix;
  return dir + base.substr(0, keep) + ".XXXXXX";
}

namespace {

// |name| without "." parts and repeated slashes; false when nothing is
// left or it is absolute.
bool CleanName(const std::string& name, std::string* clean) {
  if (name.empty() || name[0] == '/') return false;
  clean->clear();
  // The last part ends at the end of the name, which sets |at| one past it and stops the loop.
  // "./a//b/" gives the parts ".", "a", "", "b" and "", and so "a/b".
  for (size_t at = 0; at <= name.size();) {
    size_t slash = std::min(name.find('/', at), name.size());
    std::string part = name.substr(at, slash - at);
    if (!part.empty() && part != ".") *clean += (clean->empty() ? "" : "/") + part;
    at = slash + 1;
  }
  return !clean->empty();
}

// The files below the directory |path|, sorted, each with its path under
// it; symbolic links to directories are not followed (a loop would never
// end), those to files are.
bool ListDirectory(const std::string& path, const std::string& under,
                   std::vector<std::pair<std::string, std::string>>* found, std::string* error,
                   int depth = 0) {
  DIR* dir = opendir(path.c_str());
  if (!dir) {
    *error = "cannot read " + Quoted(path) + ": " + std::strerror(errno);
    return false;
  }
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.push_back(entry->d_name);
  // Closed before any descent, so the recursion holds one directory open at a time, however deep
  // it goes.
  closedir(dir);
  // readdir promises no order; sorting makes the same tree give the same list. Each folder is
  // expanded where its own name sorts, so "a/z" comes before "a.txt".
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string file = path + "/" + name, inside = under.empty() ? name : under + "/" + name;
    struct stat link, st;
    // stat tells what the entry leads to, lstat whether it is itself a link. A link to nothing
    // fails stat, and that ends the whole listing.
    if (lstat(file.c_str(), &link) != 0 || stat(file.c_str(), &st) != 0) {
      *error = "cannot read " + Quoted(file) + ": " + std::strerror(errno);
      return false;
    }
    if (S_ISDIR(st.st_mode) && !S_ISLNK(link.st_mode) && depth < 64) {
      if (!ListDirectory(file, inside, found, error, depth + 1)) return false;
    } else if (S_ISREG(st.st_mode)) {
      found->emplace_back(file, inside);
    }  // a device, FIFO, socket or linked directory is no data file
  }
  return true;
}

}  // namespace

bool CollectData(const std::string& argument, std::vector<DataFile>* files, std::string* error) {
  std::string path = argument, name = argument;
  struct stat st;
  size_t equals = argument.rfind('=');
  // The split is at the last "=", and only when no file has the whole argument as its name:
  // "a=b=c" is then the file "a=b", stored as "c".
  if (equals != std::string::npos && stat(argument.c_str(), &st) != 0) {
    path = argument.substr(0, equals);
    name = argument.substr(equals + 1);
  }
  std::string clean;
  bool folder = stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  // A folder may have a name that cleans to nothing, such as ".": its files are then stored under
  // their inside paths alone. A single file needs a name that is left after cleaning.
  if (!CleanName(name, &clean) && !(folder && !name.empty() && name[0] != '/')) {
    *error = "--data " + Quoted(argument) + ": the name " + Quoted(name) +
             (name.empty() ? " is empty" : " is not relative to the packed file's folder") +
             "; give --data FILE=NAME";
    return false;
  }
  if (stat(path.c_str(), &st) != 0) {
    *error = "cannot read " + Quoted(path) + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    if (!S_ISREG(st.st_mode)) {
      *error = "cannot read " + Quoted(path) + ": " + KindOf(st.st_mode);
      return false;
    }
    files->push_back({path, clean});
    return true;
  }
  // Gathered apart from |files|, so a listing that fails halfway adds nothing to the caller's
  // list.
  std::vector<std::pair<std::string, std::string>> found;
  if (!ListDirectory(path, "", &found, error)) return false;
  for (const auto& [file, inside] : found)
    files->push_back({file, clean.empty() ? inside : clean + "/" + inside});
  return true;
}

}  // namespace packer
