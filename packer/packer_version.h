// The version of rxpack that wrote a packed file, kept in its descriptor
// (block_format.h: kPackerVersionAt), for rxpack --info to show.
#ifndef TEMPUS_PACKER_PACKER_VERSION_H_
#define TEMPUS_PACKER_PACKER_VERSION_H_

#include <cstdint>
#include <cstdio>
#include <string>

namespace packer {

// Writes |version| (at most kPackerVersionSize bytes of it) into the
// descriptor of the packed file |packed|.
void StampPackerVersion(const std::string& version, std::string* packed);

// The version stored in the descriptor at |header_offset| of |file|; ""
// for a file packed before versions were stored, or when it cannot be read.
std::string PackerVersion(std::FILE* file, uint32_t header_offset);

}  // namespace packer

#endif  // TEMPUS_PACKER_PACKER_VERSION_H_
