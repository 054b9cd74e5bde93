// How rxpack runs another machine's tokenizer: under the emulator that
// --emulator names, under qemu-user's qemu-PROCESSOR or qemu-PROCESSOR-static
// found on the search path, or directly, when the kernel hands such a
// program to an emulator itself (binfmt_misc).
#ifndef TEMPUS_PACKER_EMULATOR_H_
#define TEMPUS_PACKER_EMULATOR_H_

#include <functional>
#include <string>
#include <vector>

#include "targets.h"

namespace emulator {

struct Choice {
  // What runs before the tokenizer's path: the emulator, or nothing when
  // the kernel starts the tokenizer itself.
  std::vector<std::string> command;
  std::string how;  // for -v: "/usr/bin/qemu-arm", "binfmt_misc (/usr/libexec/qemu-binfmt/...)"
};

// What the search needs of the system, so that tests can fake it.
struct System {
  std::string search_path;  // as $PATH lists directories
  std::function<bool(const std::string& path)> executable;
  // The kernel's binfmt_misc directory (/proc/sys/fs/binfmt_misc), and
  // the file's bytes for matching its entries' magic.
  std::string binfmt_dir;
  std::function<std::string(const std::string& path)> read;
};

// The ways tried, in order: |given| (a path, or a name looked up on the
// search path), qemu-PROCESSOR, qemu-PROCESSOR-static, then an enabled
// binfmt_misc entry whose magic matches |tokenizer|'s first bytes. False
// with the reason in |error| when none is there.
bool Find(const targets::Target& target, const std::string& given, const std::string& tokenizer,
          const System& system, Choice* choice, std::string* error);

// The real system's search path, binfmt_misc and files.
System RealSystem();

}  // namespace emulator

#endif  // TEMPUS_PACKER_EMULATOR_H_
