#include "file_tree.h"

#include <dirent.h>
#include <fnmatch.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "call.h"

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
// process", and everything is a system file.
bool MatchesMask(const Request& request, const struct stat& status, const std::string& path) {
  bool directory = S_ISDIR(status.st_mode);
  bool attributes[5] = {directory, directory, false, access(path.c_str(), W_OK) != 0, true};
  for (int i = 0; i < 5; ++i) {
    if (request.mask[i] == '+' && !attributes[i]) return false;
    if (request.mask[i] == '-' && attributes[i]) return false;
  }
  return true;
}

// Lists |directory| (an absolute path, no trailing slash unless it is "/"),
// the subdirectories' entries right after each subdirectory when asked to.
void Walk(const std::string& directory, const std::string& pattern, const Request& request,
          std::vector<std::string>* lines) {
  DIR* stream = opendir(directory.c_str());
  if (!stream) return;
  std::vector<std::string> names;
  while (struct dirent* entry = readdir(stream)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(stream);
  for (const std::string& name : names) {
    std::string path = directory == "/" ? "/" + name : directory + "/" + name;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) continue;
    bool is_directory = S_ISDIR(status.st_mode);
    // A directory that the attribute mask refuses is not entered either.
    if (!MatchesMask(request, status, path)) continue;
    if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0 &&
        (is_directory ? request.directories : request.files))
      lines->push_back(TreeLine(status, path, request.form, request.names_only));
    if (request.recurse && is_directory) Walk(path, pattern, request, lines);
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
  time_t when = status.st_mtime;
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
  std::vector<std::string> lines;
  const char* code = "0";
  if (realpath(directory.c_str(), resolved))
    Walk(resolved, pattern, request, &lines);
  else
    code = "2";
  DropVariable(stem);
  if (!SetStem(stem, lines)) return kIncorrectCall;
  return SetResult(result, code);
}

}  // namespace rexxutil
