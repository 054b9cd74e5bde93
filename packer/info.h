// rxpack --info, --source and --data-out: what a packed file stores, read through the
// launcher's own reader, so that both give one verdict on a file.
#ifndef TEMPUS_PACKER_INFO_H_
#define TEMPUS_PACKER_INFO_H_

#include <cstdio>
#include <functional>
#include <string>

namespace packer {

enum class InfoResult { kMatches, kDamaged, kFailed };

// The fixed opening of every image that the launcher for the target
// |name| (as stub::MachineName gives it) accepts, or "" with the reason in
// |why| when rxpack cannot tell.
using BuildHeaderOf = std::function<std::string(const std::string& name, std::string* why)>;

// Writes the report on |path| to |out|: kMatches when the file's own
// launcher (the one for its target) would run it, kDamaged when it would
// refuse it or when that cannot be told (the report says why). kFailed:
// nothing could be reported, and |error| says why.
InfoResult ShowInfo(const std::string& path, const BuildHeaderOf& build_header, std::FILE* out,
                    std::string* error);

// Writes the stored source of the part named |name| (the program's when
// empty) to |out|; false with the reason in |error|.
bool WriteSource(const std::string& path, const std::string& name, std::FILE* out,
                 std::string* error);

// What stub::MachineName says of the ELF file open as |file|, from its
// first 64 bytes, or "".
std::string TargetOf(std::FILE* file);

// Writes the bundled data file stored as |name| to |out|; false with the
// reason in |error|.
bool WriteData(const std::string& path, const std::string& name, std::FILE* out,
               std::string* error);

}  // namespace packer

#endif  // TEMPUS_PACKER_INFO_H_
