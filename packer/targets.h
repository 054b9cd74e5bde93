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
  uint16_t machine;  // e_machine of its stubs, all 64-bit little-endian ELF
};

// amd64, arm64, ppc64el: the architectures whose interpreter reads the
// image that this packer's interpreter writes, byte for byte.
const std::vector<Target>& All();
const Target* Find(const std::string& name);
// The architecture rxpack itself runs on; its stub is plain rxlaunch.
const Target& Host();

// Why a known architecture can never be a target (its interpreter writes
// another image layout), or "" when none is known.
std::string Refusal(const std::string& name);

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
