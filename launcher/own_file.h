// Finds and opens the executable file of the running process.
#ifndef TEMPUS_LAUNCHER_OWN_FILE_H_
#define TEMPUS_LAUNCHER_OWN_FILE_H_

#include <cstdio>
#include <string>

// The parts of the operating system that the lookup uses, so that tests
// can stand in for them.
class System {
 public:
  virtual ~System() = default;
  // Opens |path| for binary reading if it names a regular file, else null.
  virtual std::FILE* OpenRegularFile(const std::string& path) = 0;
  // The value of an environment variable, or null.
  virtual const char* GetEnv(const char* name) = 0;
  // True when the open |file| carries a packed program's descriptor.
  virtual bool HoldsImage(std::FILE* file) = 0;
  // |path| made absolute, every symbolic link in it resolved; empty when
  // it names nothing.
  virtual std::string RealPath(const std::string& path) = 0;
};

class RealSystem : public System {
 public:
  std::FILE* OpenRegularFile(const std::string& path) override;
  const char* GetEnv(const char* name) override;
  bool HoldsImage(std::FILE* file) override;
  std::string RealPath(const std::string& path) override;
};

// The file the kernel started, through /proc/self/exe. Only where that is
// not available, or holds no image (the dynamic loader, when it was started
// as "ld.so ./prog"): |program_name| itself when it holds a '/', else the
// first match along PATH. The current directory is never searched on its own
// account, so a file planted there cannot stand in for the program.
// |path| receives the name the program runs under, as regina names a
// program file: the file's absolute path with symbolic links resolved
// (|program_name| when that cannot be had, as for a file since removed).
std::FILE* OpenOwnFile(System* system, const std::string& program_name, std::string* path);

#endif  // TEMPUS_LAUNCHER_OWN_FILE_H_
