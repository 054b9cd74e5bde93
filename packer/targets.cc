/*
 * Keeps one table of targets and derives from it the host, the stub and tokenizer paths and the
 * emulator to run. Lookups hand out pointers and references into that table, and a target is
 * recognised as the host by its address. File checks come in as callbacks, so the path rules here
 * never touch the disk themselves.
 */
#include "targets.h"

#include <utility>

#include "stub_mark.h"

namespace targets {

namespace {

// The order of the tests matters: __arm__ is defined for hard-float builds too, and __mips__ for
// 64-bit ones, so the narrower case comes first. Each name must also be in All's table, since Host
// dereferences the result of Find unchecked.
const char* HostName() {
#if defined(__x86_64__)
  return "amd64";
#elif defined(__aarch64__)
  return "arm64";
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return "ppc64el";
#elif defined(__mips64) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return "mips64el";
#elif defined(__s390x__)
  return "s390x";
#elif defined(__i386__)
  return "i386";
#elif defined(__arm__) && defined(__ARM_PCS_VFP)
  return "armhf";
#elif defined(__arm__)
  return "armel";
#elif defined(__mips__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return "mipsel";
#else
#error "rxpack runs on a Debian release architecture"
#endif
}

}  // namespace

const std::vector<Target>& All() {
  // The names and qemu-user's processor names; the ELF identity comes from
  // the stub check's table of machines.
  static const std::vector<Target> all = [] {
    // armel and armhf share one processor name, so both are run by qemu-arm.
    const std::pair<const char*, const char*> names[] = {
        {"amd64", "x86_64"},     {"arm64", "aarch64"}, {"armel", "arm"},
        {"armhf", "arm"},        {"i386", "i386"},     {"mips64el", "mips64el"},
        {"mipsel", "mipsel"},    {"ppc64el", "ppc64le"}, {"s390x", "s390x"}};
    std::vector<Target> targets;
    for (const auto& [name, processor] : names) {
      Target target{name, 0, 0, false, processor};
      stub::MachineOf(name, &target.machine, &target.bits, &target.big_endian);
      targets.push_back(target);
    }
    return targets;
  }();
  // Built on the first call and not changed afterwards, so pointers to its elements stay valid.
  return all;
}

const Target* Find(const std::string& name) {
  for (const Target& target : All())
    if (name == target.name) return &target;
  return nullptr;
}

const Target& Host() { return *Find(HostName()); }

bool SharesHostLayout(const Target& target) {
  // On amd64, for example, arm64 shares the layout, while s390x differs in byte order and i386 in
  // word size.
  return target.bits == Host().bits && target.big_endian == Host().big_endian;
}

std::string TokenizerPath(const Target& target, const std::string& stub) {
  // Without a slash, rfind gives npos and adding 1 wraps to 0, which leaves the bare file name.
  return stub.substr(0, stub.rfind('/') + 1) + "rxtokenize-" + target.name;
}

std::string FindEmulator(const Target& target, const std::string& search_path,
                         const std::function<bool(const std::string&)>& executable) {
  const std::string name = std::string("qemu-") + target.processor;
  for (size_t at = 0; at <= search_path.size();) {
    size_t end = search_path.find(':', at);
    if (end == std::string::npos) end = search_path.size();
    std::string dir = search_path.substr(at, end - at);
    // An empty entry, as in "/usr/bin::/bin", is skipped and not read as the current directory.
    // The first directory that has the emulator wins.
    if (!dir.empty() && executable(dir + "/" + name)) return dir + "/" + name;
    at = end + 1;
  }
  return "";
}

std::string StubPath(const Target& target, const std::string& own_dir,
                     const std::string& installed, const Exists& exists) {
  // Compares addresses, so |target| must come from All, Find or Host; a copy of the host's entry
  // would get the path of a foreign stub.
  bool host = &target == &Host();
  if (exists(own_dir + "rxlaunch"))
    return own_dir + (host ? "rxlaunch" : std::string("stubs/rxlaunch-") + target.name);
  return own_dir + installed + (host ? "" : std::string("-") + target.name);
}

std::string Installed(const std::string& own_dir, const std::string& installed,
                      const Exists& exists) {
  std::string names;
  for (const Target& target : All()) {
    if (!exists(StubPath(target, own_dir, installed, exists))) continue;
    // The blank goes before each name but the first, so none trails.
    names += (names.empty() ? "" : " ") + std::string(target.name);
  }
  return names;
}

}  // namespace targets
