#include "beside_path.h"

#include <vector>

namespace launcher {

namespace data_files {

std::string Normalized(const std::string& path, const std::string& cwd) {
  std::string whole = !path.empty() && path[0] == '/' ? path : cwd + "/" + path;
  std::vector<std::string> parts;
  for (size_t at = 0; at <= whole.size();) {
    size_t slash = whole.find('/', at);
    if (slash == std::string::npos) slash = whole.size();
    std::string part = whole.substr(at, slash - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = slash + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
}

std::string BesidePath(const std::string& own_path, const std::string& name) {
  return Normalized(own_path.substr(0, own_path.rfind('/') + 1) + name, "/");
}

}  // namespace data_files

}  // namespace launcher
