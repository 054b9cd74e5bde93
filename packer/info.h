// rxpack --info: what a packed file stores, each part's checksum checked
// as it is read through, a piece at a time.
#ifndef TEMPUS_PACKER_INFO_H_
#define TEMPUS_PACKER_INFO_H_

#include <cstdio>
#include <string>

enum class InfoResult { kMatches, kDamaged, kFailed };

// Writes the report on |path| to |out|. kFailed: nothing could be
// reported, and |error| says why.
InfoResult ShowInfo(const std::string& path, std::FILE* out, std::string* error);

#endif  // TEMPUS_PACKER_INFO_H_
