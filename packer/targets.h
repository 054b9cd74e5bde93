// The architectures rxpack packs for and where their launcher stubs lie.
// The stub check (layout/stub_mark.h) takes the target's ELF machine.
#ifndef TEMPUS_PACKER_TARGETS_H_
#define TEMPUS_PACKER_TARGETS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace targets {

struct Target {
  const char* name;  // as dpkg --print-architecture prints it
  const char* uname;  // as uname -m prints it there ("" when it is not one name)
  uint16_t machine;  // e_machine of its stubs
  int bits;          // 32 or 64: ELF class and word size
  bool big_endian;
  const char* processor;  // qemu-user's name for it: qemu-PROCESSOR
};

// Every target of the Debian release that rxpack was built on, in the order
// of the table of targets (cmake/targets.txt).
const std::vector<Target>& All();
// The target named |name| by Debian or as uname -m names it, or nullptr.
const Target* Find(const std::string& name);
// The architecture rxpack itself runs on; its stub is plain rxlaunch.
const Target& Host();

// Whether |target|'s interpreter reads the image that the host's writes:
// the same word size and byte order. The others' images are made by their
// own tokenizer, rxtokenize-ARCH beside the stub, under qemu-user.
bool SharesHostLayout(const Target& target);

// The tokenizer that goes with the stub at |stub|: rxtokenize-ARCH beside it.
std::string TokenizerPath(const Target& target, const std::string& stub);

// Where the stub of |target| lies, seen from rxpack's directory |own_dir|
// (with a trailing '/'): in a build tree, recognised by rxlaunch beside
// rxpack, the host's stub is that rxlaunch and another's stubs/rxlaunch-ARCH;
// when installed, |installed| (relative to |own_dir|) and |installed|-ARCH.
using Exists = std::function<bool(const std::string& path)>;
std::string StubPath(const Target& target, const std::string& own_dir,
                     const std::string& installed, const Exists& exists);

// The targets whose stub exists, as names separated by blanks ("" if none).
std::string Installed(const std::string& own_dir, const std::string& installed,
                      const Exists& exists);

}  // namespace targets

#endif  // TEMPUS_PACKER_TARGETS_H_
