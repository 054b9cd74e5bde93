// rxpack --info and --source: what a packed file stores, read through the
// launcher's own reader, so that both give one verdict on a file.
#ifndef TEMPUS_PACKER_INFO_H_
#define TEMPUS_PACKER_INFO_H_

#include <cstdio>
#include <string>

enum class InfoResult { kMatches, kDamaged, kFailed };

// Writes the report on |path| to |out|: kMatches when the launcher would
// run it, kDamaged when it would refuse it (the report says why). kFailed:
// nothing could be reported, and |error| says why.
InfoResult ShowInfo(const std::string& path, std::FILE* out, std::string* error);

// Writes the stored source of the part named |name| (the program's when
// empty) to |out|; false with the reason in |error|.
bool WriteSource(const std::string& path, const std::string& name, std::FILE* out,
                 std::string* error);

#endif  // TEMPUS_PACKER_INFO_H_
