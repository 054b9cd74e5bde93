/*
 * Makes one ordered list of folders from the search settings, then probes candidate paths until
 * |is_file| accepts one. FindModule does not touch the file system itself, so its caller decides
 * what counts as a file. LooksLikeRexx stands apart and judges only the opening bytes it is
 * handed.
 */
#include "module_search.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

namespace packer {

namespace {

// Empty items are kept: "m1::m2" gives "m1", "" and "m2", and Joined later takes "" as ".". An
// empty list gives one empty item.
std::vector<std::string> Split(const std::string& list, const char* delimiters) {
  std::vector<std::string> items;
  for (size_t at = 0; at <= list.size();) {
    size_t end = std::min(list.find_first_of(delimiters, at), list.size());
    items.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return items;
}

std::vector<std::string> Extensions(const std::string& suffixes) {
  std::vector<std::string> extensions;
  // Two delimiters in a row, as in ", ", leave an empty item; kept, it would make FindModule ask
  // for "H.".
  for (const std::string& item : Split(suffixes, ",.: \t"))
    if (!item.empty()) extensions.push_back(item);
  for (const char* item : {"rexx", "rex", "cmd", "rx"}) extensions.push_back(item);
  return extensions;
}

bool EndsWith(const std::string& name, const std::string& extension) {
  // Something must stand before the dot, so ".rex" alone does not count as a name with an
  // extension.
  return name.size() > extension.size() + 1 &&
         name.compare(name.size() - extension.size() - 1, std::string::npos, "." + extension) == 0;
}

std::string Joined(const std::string& folder, const std::string& name) {
  std::string dir = folder.empty() ? "." : folder;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

FoundModule FindModule(const std::string& name, const SearchPath& search,
                       const std::function<bool(const std::string&)>& is_file) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  std::vector<std::string> extensions = Extensions(search.suffixes);
  bool has_extension = std::any_of(extensions.begin(), extensions.end(),
                                   [&](const std::string& e) { return EndsWith(name, e); });
  struct Folder {
    std::string dir;
    const char* where;
    bool bare;  // the name without an extension is tried
  };
  std::vector<Folder> folders;
  for (const std::string& dir : search.includes) folders.push_back({dir, "-I", true});
  // Split would turn an unset list into one empty entry, and so add the current directory to the
  // search.
  if (!search.macros.empty())
    for (const std::string& dir : Split(search.macros, ":"))
      folders.push_back({dir, "REGINA_MACROS", true});
  folders.push_back({search.program_folder, "the program's folder", true});
  if (!search.path.empty())
    for (const std::string& dir : Split(search.path, ":")) folders.push_back({dir, "PATH", false});

  for (const Folder& folder : folders) {
    std::string file = Joined(folder.dir, name);
    if (has_extension || folder.bare) {
      if (is_file(file)) return {file, folder.where};
      // "H.rex" goes on to the next folder here, and "H.rex.rex" is never asked for.
      if (has_extension) continue;
    }
    for (const std::string& extension : extensions)
      if (is_file(file + "." + extension)) return {file + "." + extension, folder.where};
  }
  return {};
}

bool LooksLikeRexx(const std::string& head) {
  if (head.compare(0, 4, "\x7f" "ELF") == 0) return false;
  if (head.compare(0, 2, "#!") != 0) return true;
  std::string line = head.substr(0, head.find('\n'));
  // tolower is undefined for negative values, which a plain char above 0x7f may have.
  for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return line.find("rexx") != std::string::npos || line.find("regina") != std::string::npos;
}

}  // namespace packer
