// Finds the executable file of the running process, opens it and reads
// the packed program it holds: once each.
#ifndef TEMPUS_LAUNCHER_OWN_FILE_H_
#define TEMPUS_LAUNCHER_OWN_FILE_H_

#include <cstdio>
#include <string>

#include "image_reader.h"

namespace launcher {

// The parts of the operating system that the lookup uses, so that tests
// can stand in for them.
class System {
 public:
  virtual ~System() = default;
  // Opens |path| for binary reading if it names a regular file, else null.
  virtual std::FILE* OpenRegularFile(const std::string& path) = 0;
  // The value of an environment variable, or null.
  virtual const char* GetEnv(const char* name) = 0;
  // Reads the packed program in the open |file| (ReadPackedFile, for the
  // interpreter build linked in).
  virtual ReadStatus ReadPacked(std::FILE* file, PackedFile* packed) = 0;
  // |path| made absolute, every symbolic link in it resolved; empty when
  // it names nothing.
  virtual std::string RealPath(const std::string& path) = 0;
};

class RealSystem : public System {
 public:
  std::FILE* OpenRegularFile(const std::string& path) override;
  const char* GetEnv(const char* name) override;
  ReadStatus ReadPacked(std::FILE* file, PackedFile* packed) override;
  std::string RealPath(const std::string& path) override;
};

// The running program's file, open, and what was read from it.
struct OwnFile {
  std::FILE* file = nullptr;
  // The name the program runs under, as regina names a program file: the
  // file's absolute path with symbolic links resolved (the name it was
  // started by when that cannot be had, as for a file since removed).
  std::string path;
  PackedFile packed;
  ReadStatus status = ReadStatus::kNoHeader;
  int open_error = 0;  // errno of the first open that failed, or 0
};

// Opens the file the kernel started, through /proc/self/exe, and reads it.
// Only where that is not available, or its descriptor has no marker (the
// dynamic loader, when it was started as "ld.so ./prog"): |program_name|
// itself when it holds a '/', else the first match along PATH. The current
// directory is never searched on its own account, so a file planted there
// cannot stand in for the program. False when no file was found.
bool OpenOwnFile(System* system, const std::string& program_name, OwnFile* own);

}  // namespace launcher

#endif  // TEMPUS_LAUNCHER_OWN_FILE_H_
