#ifndef TEMPUS_PACKER_STATIC_STUB_H_
#define TEMPUS_PACKER_STATIC_STUB_H_

#include <string>

namespace packer {

// Why the ELF stub |elf| (a 64-bit little-endian executable whose program
// headers CheckStub has found sound) is not linked fully static, or "" when
// it is: a stub that names a program interpreter (PT_INTERP) or needs a
// shared library (DT_NEEDED) would make every file packed from it run only
// where that C library is installed.
std::string NotStaticReason(const std::string& elf);

}  // namespace packer

#endif  // TEMPUS_PACKER_STATIC_STUB_H_
