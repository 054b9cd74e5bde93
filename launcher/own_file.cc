#include "own_file.h"

#include <sys/stat.h>

#include <cstdlib>

#include "image_reader.h"

std::FILE* RealSystem::OpenRegularFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

const char* RealSystem::GetEnv(const char* name) { return std::getenv(name); }

bool RealSystem::HoldsImage(std::FILE* file) {
  return HoldsMarker(file);
}

namespace {

std::FILE* SearchPath(System* system, const std::string& name) {
  const char* path = system->GetEnv("PATH");
  if (!path || name.empty()) return nullptr;
  std::string entries = path;
  size_t start = 0;
  while (start <= entries.size()) {
    size_t end = entries.find(':', start);
    if (end == std::string::npos) end = entries.size();
    std::string dir = entries.substr(start, end - start);
    start = end + 1;
    if (dir.empty()) continue;  // an empty entry would mean the current directory
    if (dir.back() != '/') dir += '/';
    if (std::FILE* file = system->OpenRegularFile(dir + name)) return file;
  }
  return nullptr;
}

}  // namespace

std::FILE* OpenOwnFile(System* system, const std::string& program_name) {
  if (std::FILE* file = system->OpenRegularFile("/proc/self/exe")) {
    if (system->HoldsImage(file)) return file;
    std::fclose(file);
  }
  if (program_name.find('/') != std::string::npos)
    return system->OpenRegularFile(program_name);
  return SearchPath(system, program_name);
}
