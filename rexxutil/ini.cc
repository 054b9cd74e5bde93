// SysIni: reads and writes INI files. Each call reads the file afresh, and
// each change is in the file when the call returns: written beside it,
// then renamed over it, so that a failed write loses nothing.
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "call.h"
#include "family.h"
#include "ini_text.h"
#include "text.h"

namespace rexxutil {

namespace {

const char kError[] = "ERROR:";
const char kDefaultFile[] = "win.ini";

bool Is(const std::string& text, const char* word) { return strcasecmp(text.c_str(), word) == 0; }

bool WriteAll(int fd, const std::string& text) {
  const char* next = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = write(fd, next, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    next += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool Store(const std::string& path, const std::string& text) {
  // Through a link, the file it names is the one to replace.
  char resolved[PATH_MAX];
  std::string target = realpath(path.c_str(), resolved) ? resolved : path;
  std::string temporary = target + ".XXXXXX";
  int fd = mkstemp(&temporary[0]);
  if (fd < 0) return false;
  struct stat old;
  mode_t mode = 0666;
  if (stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok && rename(temporary.c_str(), target.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

// A name or value that the file's lines can hold.
bool Storable(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

APIRET ListInto(PRXSTRING result, const std::string& stem, const std::vector<std::string>& names) {
  if (!SetStem(StemName(stem), names)) return kIncorrectCall;
  return SetResult(result, "");
}

// ALL: of a file or section that is not there: the error, with the stem
// emptied, so that a loop over it (as written for regutil, which answers
// "" here) runs no times.
APIRET NothingInto(PRXSTRING result, const std::string& stem) {
  SetVariable(StemName(stem) + "0", "0");
  return SetResult(result, kError);
}

// SysIni([file], app, key, value), with the special words ALL: and DELETE:.
APIRET APIENTRY SysIni(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc < 2 || argc > 4 || !HasArg(argc, argv, 1) || Arg(argc, argv, 1).empty())
    return kIncorrectCall;
  std::string path = HasArg(argc, argv, 0) && argv[0].strlength ? Arg(argc, argv, 0) : kDefaultFile;
  // Blanks around a name do not count, here as in the file.
  std::string app = Trim(Arg(argc, argv, 1)), key = Trim(Arg(argc, argv, 2));
  std::string value = Arg(argc, argv, 3);
  bool has_key = HasArg(argc, argv, 2), has_value = HasArg(argc, argv, 3);
  if (path.find('\0') != std::string::npos) return SetResult(result, kError);

  std::string text;
  bool exists = ReadWholeFile(path, &text);
  IniText ini(exists ? text : "");

  if (Is(app, "ALL:")) {  // the sections into a stem
    if (!has_key || has_value) return SetResult(result, kError);
    if (!exists) return NothingInto(result, key);
    return ListInto(result, key, ini.Sections());
  }
  if (!has_key) return SetResult(result, "");
  if (Is(key, "ALL:")) {  // the section's keys into a stem
    std::vector<std::string> keys;
    if (!has_value) return SetResult(result, kError);
    if (!ini.Keys(app, &keys)) return NothingInto(result, value);
    return ListInto(result, value, keys);
  }
  if (!has_value && !Is(key, "DELETE:")) {  // a query
    std::string found;
    return SetResult(result, ini.Get(app, key, &found) ? found : kError);
  }

  if (Is(key, "DELETE:")) {
    ini.DeleteSection(app);
  } else if (Is(value, "DELETE:")) {
    ini.DeleteKey(app, key);
  } else {
    if (!Storable(app) || app.find(']') != std::string::npos || !Storable(key) ||
        key.empty() || key.find('=') != std::string::npos || key[0] == ';' || key[0] == '[' ||
        !Storable(value))
      return SetResult(result, kError);
    ini.Set(app, key, value);
  }
  if (!exists && ini.text().empty()) return SetResult(result, "");
  return SetResult(result, Store(path, ini.text()) ? "" : kError);
}

}  // namespace

Family IniFunctions() { return {{"SysIni", SysIni}}; }

}  // namespace rexxutil
