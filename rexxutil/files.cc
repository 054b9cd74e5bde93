// The files, directories and drives family. Answers are OS/2 error numbers,
// as regutil gives them on Linux (see SystemError).
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utime.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

#include "call.h"
#include "family.h"
#include "file_search.h"
#include "file_tree.h"

namespace rexxutil {
namespace {

// The OS/2 number regutil answers for a failed system call.
int SystemError(int error) {
  switch (error) {
    case ENOENT: return 2;         // file not found
    case ENOTDIR: return 3;        // path not found
    case EPERM:                    // not allowed, as for another user's file
    case EEXIST: return 5;         // access denied
    case EBUSY: return 16;         // the current directory
    case EINVAL: return 87;        // invalid parameter
    case ENAMETOOLONG: return 206; // file name too long
    default: return 1;
  }
}

// 0, or the number for the system call's error.
APIRET Done(PRXSTRING result, bool ok) { return Answer(result, ok ? 0 : SystemError(errno)); }

bool OneName(ULONG argc, PRXSTRING argv) {
  return argc == 1 && HasArg(argc, argv, 0) && NameArg(argc, argv, 0);
}

APIRET SysFileDelete(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (!OneName(argc, argv)) return kIncorrectCall;
  return Done(result, std::remove(Arg(argc, argv, 0).c_str()) == 0);
}

APIRET SysMkDir(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (!OneName(argc, argv)) return kIncorrectCall;
  return Done(result, mkdir(Arg(argc, argv, 0).c_str(), 0777) == 0);
}

APIRET SysRmDir(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (!OneName(argc, argv)) return kIncorrectCall;
  return Done(result, rmdir(Arg(argc, argv, 0).c_str()) == 0);
}

// SysTempFileName(template [, filter]): the template with each filter
// character ('?' unless given) made a random digit, naming no existing
// file; "" when every try names one.
APIRET SysTempFileName(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc < 1 || argc > 2 || !HasArg(argc, argv, 0) || !NameArg(argc, argv, 0))
    return kIncorrectCall;
  std::string pattern = Arg(argc, argv, 0);
  std::string filter = HasArg(argc, argv, 1) ? Arg(argc, argv, 1) : "?";
  // Seeded from the system's random source: a name in a shared directory
  // that another user could guess is one they could take first.
  static std::mt19937 random(std::random_device{}());
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string name = pattern;
    if (!filter.empty())
      for (char& c : name)
        if (c == filter[0]) c = static_cast<char>('0' + random() % 10);
    if (access(name.c_str(), F_OK) != 0) return SetResult(result, name);
    if (name == pattern) break;  // nothing to vary
  }
  return SetResult(result, "");
}

std::string LocalTime(time_t when) {
  struct tm local;
  localtime_r(&when, &local);
  char text[64];
  strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// SysGetFileDateTime(file [, M|A|C]): "YYYY-MM-DD HH:MM:SS", local time.
APIRET SysGetFileDateTime(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc < 1 || argc > 2 || !HasArg(argc, argv, 0) || !NameArg(argc, argv, 0))
    return kIncorrectCall;
  char which = HasArg(argc, argv, 1) ? OptionArg(argc, argv, 1, ' ') : 'M';
  if (which != 'M' && which != 'A' && which != 'C') return kIncorrectCall;
  struct stat status;
  if (stat(Arg(argc, argv, 0).c_str(), &status) != 0)
    return Answer(result, SystemError(errno));
  time_t when = ShownFileTime(which == 'M'   ? status.st_mtim
                              : which == 'A' ? status.st_atim
                                             : status.st_ctim);
  return SetResult(result, LocalTime(when));
}

// Three numbers at fixed places of a text of |length| characters:
// "YYYY-MM-DD" or "HH:MM:SS", any separators. Each field is digits, with a
// minus sign allowed in front.
bool Fields(const std::string& text, size_t length, const size_t (&at)[3],
            const size_t (&width)[3], int* values) {
  if (text.size() != length) return false;
  for (int i = 0; i < 3; ++i) {
    std::string field = text.substr(at[i], width[i]);
    size_t digits = field[0] == '-' ? 1 : 0;
    if (field.size() == digits || field.find_first_not_of("0123456789", digits) != std::string::npos)
      return false;
    values[i] = std::atoi(field.c_str());
  }
  return true;
}

// SysSetFileDateTime(file [, date [, time]]): the file's modification time,
// to now when neither is given; a date alone is midnight, a time alone is
// today. The access time stays.
APIRET SysSetFileDateTime(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc < 1 || argc > 3 || !HasArg(argc, argv, 0) || !NameArg(argc, argv, 0))
    return kIncorrectCall;
  std::string file = Arg(argc, argv, 0);
  // An empty date or time is one not given, as regutil takes it.
  bool has_date = HasArg(argc, argv, 1) && argv[1].strlength > 0;
  bool has_time = HasArg(argc, argv, 2) && argv[2].strlength > 0;
  time_t now = std::time(nullptr);
  struct tm when;
  localtime_r(&now, &when);
  if (has_date) {
    int ymd[3];
    if (!Fields(Arg(argc, argv, 1), 10, {0, 5, 8}, {4, 2, 2}, ymd)) return kIncorrectCall;
    when.tm_year = ymd[0] - 1900;
    when.tm_mon = ymd[1] - 1;
    when.tm_mday = ymd[2];
    when.tm_hour = when.tm_min = when.tm_sec = 0;
  }
  if (has_time) {
    int hms[3];
    if (!Fields(Arg(argc, argv, 2), 8, {0, 3, 6}, {2, 2, 2}, hms)) return kIncorrectCall;
    when.tm_hour = hms[0];
    when.tm_min = hms[1];
    when.tm_sec = hms[2];
  }
  struct stat status;
  if (stat(file.c_str(), &status) != 0) return Answer(result, SystemError(errno));
  when.tm_isdst = -1;
  struct utimbuf times;
  times.actime = status.st_atime;
  times.modtime = has_date || has_time ? mktime(&when) : now;
  return Done(result, utime(file.c_str(), &times) == 0);
}

bool Exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

// SysSearchPath(variable, file [, C|N]): the first DIRECTORY/file that
// exists, for the directories in the environment variable; C looks in the
// current directory first.
APIRET SysSearchPath(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc < 2 || argc > 3 || !HasArg(argc, argv, 0) || !HasArg(argc, argv, 1) ||
      !NameArg(argc, argv, 0) || !NameArg(argc, argv, 1))
    return kIncorrectCall;
  char option = OptionArg(argc, argv, 2, 'N');
  if (option != 'C' && option != 'N') return kIncorrectCall;
  std::string file = Arg(argc, argv, 1);
  if (option == 'C') {
    char here[4096];
    if (getcwd(here, sizeof here) && Exists(std::string(here) + "/" + file))
      return SetResult(result, std::string(here) + "/" + file);
  }
  const char* value = std::getenv(Arg(argc, argv, 0).c_str());
  std::string path = value ? value : "";
  for (size_t start = 0; value && start <= path.size();) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string candidate = path.substr(start, end - start) + "/" + file;
    // An empty directory is none (not the root), as regutil has it.
    if (end > start && Exists(candidate)) return SetResult(result, candidate);
    start = end + 1;
  }
  return SetResult(result, "");
}

// SysDriveInfo(path): "path free total path", in kilobytes; "" when the
// path names nothing.
APIRET SysDriveInfo(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (!OneName(argc, argv)) return kIncorrectCall;
  std::string path = Arg(argc, argv, 0);
  struct statvfs info;
  if (path.empty() || statvfs(path.c_str(), &info) != 0) return SetResult(result, "");
  unsigned long long unit = info.f_frsize ? info.f_frsize : info.f_bsize;
  std::string free = std::to_string(info.f_bavail * unit / 1024);
  std::string total = std::to_string(info.f_blocks * unit / 1024);
  return SetResult(result, path + " " + free + " " + total + " " + path);
}

// Drives and volumes have no meaning here; these answer as regutil does,
// to any arguments.
APIRET SysFileSystemType(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING result) {
  return SetResult(result, "UFS");
}
APIRET SysDriveMap(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING result) {
  return SetResult(result, "not implemented");
}
APIRET SysVolumeLabel(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING result) {
  return SetResult(result, "not implemented");
}
APIRET SysBootDrive(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING result) {
  return SetResult(result, "/vmunix");
}
APIRET SysSystemDirectory(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING result) {
  return SetResult(result, "/etc");
}

}  // namespace

Family FileFunctions() {
  return {
      {"SysFileTree", SysFileTree},
      {"SysFileSearch", SysFileSearch},
      {"SysFileDelete", SysFileDelete},
      {"SysMkDir", SysMkDir},
      {"SysRmDir", SysRmDir},
      {"SysTempFileName", SysTempFileName},
      {"SysGetFileDateTime", SysGetFileDateTime},
      {"SysSetFileDateTime", SysSetFileDateTime},
      {"SysSearchPath", SysSearchPath},
      {"SysDriveInfo", SysDriveInfo},
      {"SysFileSystemType", SysFileSystemType},
      {"SysDriveMap", SysDriveMap},
      {"SysVolumeLabel", SysVolumeLabel},
      {"SysBootDrive", SysBootDrive},
      {"SysSystemDirectory", SysSystemDirectory},
  };
}

}  // namespace rexxutil
