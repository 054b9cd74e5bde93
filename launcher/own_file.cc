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

std::string RealSystem::RealPath(const std::string& path) {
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

std::FILE* OpenFound(System* system, const std::string& program_name, std::string* found) {
  if (std::FILE* file = system->OpenRegularFile("/proc/self/exe")) {
    if (system->HoldsImage(file)) {
      *found = "/proc/self/exe";
      return file;
    }
    std::fclose(file);
  }
  if (program_name.find('/') == std::string::npos)
    return SearchPath(system, program_name, found);
  *found = program_name;
  return system->OpenRegularFile(program_name);
}

}  // namespace

std::FILE* OpenOwnFile(System* system, const std::string& program_name, std::string* path) {
  std::string found;
  std::FILE* file = OpenFound(system, program_name, &found);
  *path = file ? system->RealPath(found) : "";
  if (path->empty()) *path = program_name;
  return file;
}
