/*
 * Decides from the raw bytes of a 64-bit ELF file whether running it takes a loader or a shared
 * library. It walks the program headers through one bounds-checked little-endian reader, and the
 * first proof of dynamic linking ends the walk with a message. Without such proof the answer is
 * the empty string.
 */
#include "static_stub.h"

#include <cstdint>

namespace packer {

namespace {

constexpr uint32_t kDynamic = 2, kInterp = 3;  // p_type
constexpr uint64_t kNeeded = 1, kNull = 0;     // d_tag

uint64_t Get(const std::string& bytes, uint64_t at, int width) {
  uint64_t value = 0;
  if (at > bytes.size() || bytes.size() - at < static_cast<uint64_t>(width)) return 0;
  for (int i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

std::string NotStaticReason(const std::string& elf) {
  const std::string fix = ": a file packed from it runs only where that C library is installed "
                          "(use a stub linked with -static-pie or -static)";
  uint64_t phoff = Get(elf, 0x20, 8), phnum = Get(elf, 0x38, 2);
  for (uint64_t i = 0; i < phnum; ++i) {
    uint64_t ph = phoff + i * 56;
    uint64_t type = Get(elf, ph, 4), offset = Get(elf, ph + 0x08, 8);
    uint64_t size = Get(elf, ph + 0x20, 8);
    // Compares |size| with what is left after |offset|, because a sum of two huge values could
    // wrap.
    if (offset > elf.size() || size > elf.size() - offset) continue;
    if (type == kInterp) {
      std::string loader = elf.substr(offset, size);
      loader = loader.substr(0, loader.find('\0'));
      return "it is linked dynamically (its program interpreter is " + loader + ")" + fix;
    }
    if (type == kDynamic) {
      // A static-pie also has this section, so only a needed entry counts.
      for (uint64_t at = offset; at + 16 <= offset + size; at += 16) {
        uint64_t tag = Get(elf, at, 8);
        if (tag == kNull) break;
        if (tag == kNeeded) return "it is linked dynamically (it needs a shared library)" + fix;
      }
    }
  }
  return "";
}

}  // namespace packer
