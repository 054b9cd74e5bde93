// The paths of the data files bundled with a program: beside its file.
#ifndef TEMPUS_LAUNCHER_BESIDE_PATH_H_
#define TEMPUS_LAUNCHER_BESIDE_PATH_H_

#include <string>

namespace launcher {

namespace data_files {

// |path| made absolute against |cwd| (when relative), with ".", ".." and
// repeated slashes taken out by its text alone.
std::string Normalized(const std::string& path, const std::string& cwd);

// The path under which a file stored as |name| is found: |name| beside the
// file |own_path|, normalized.
std::string BesidePath(const std::string& own_path, const std::string& name);

}  // namespace data_files

}  // namespace launcher

#endif  // TEMPUS_LAUNCHER_BESIDE_PATH_H_
