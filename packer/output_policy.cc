#include "output_policy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "inputs.h"
#include "stub_mark.h"

namespace packer {

namespace {

// True when |bytes| are a stub of this project or a file packed from one,
// for whatever machine its ELF header names.
bool WrittenByRxpack(const std::string& bytes) {
  if (bytes.size() < 20 || bytes.compare(0, 4, "\177ELF") != 0) return false;
  const bool big_endian = bytes[5] == 2;  // e_machine in the file's byte order
  const unsigned char low = static_cast<unsigned char>(bytes[big_endian ? 19 : 18]);
  const unsigned char high = static_cast<unsigned char>(bytes[big_endian ? 18 : 19]);
  uint16_t machine = static_cast<uint16_t>(low | high << 8);
  uint64_t kept;
  std::string error;
  return stub::CheckStub(bytes, machine, &kept, &error);
}

}  // namespace

bool MayReplace(const std::string& path, std::string* why) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return true;  // nothing there, or a link to nothing
  if (S_ISREG(st.st_mode) && st.st_size == 0) return true;
  std::string head, error;
  if (S_ISREG(st.st_mode)) {
    int fd = OpenRegularFile(path, &error);
    char magic[4] = {};
    bool elf = fd >= 0 && read(fd, magic, 4) == 4 && std::memcmp(magic, "\177ELF", 4) == 0;
    if (fd >= 0) close(fd);
    if (elf && ReadInput(path, &head, &error) && WrittenByRxpack(head)) return true;
  }
  *why = "it exists and is not a file rxpack wrote; remove it, or give --force to replace it";
  return false;
}

}  // namespace packer
