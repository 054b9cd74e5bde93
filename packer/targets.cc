#include "targets.h"

namespace targets {

namespace {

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
  // ELF machines: x86-64 62, AArch64 183, ARM 40, Intel 80386 3, MIPS 8,
  // PowerPC64 21, S/390 22.
  static const std::vector<Target> all = {
      {"amd64", 62, 64, false, "x86_64"},      {"arm64", 183, 64, false, "aarch64"},
      {"armel", 40, 32, false, "arm"},         {"armhf", 40, 32, false, "arm"},
      {"i386", 3, 32, false, "i386"},          {"mips64el", 8, 64, false, "mips64el"},
      {"mipsel", 8, 32, false, "mipsel"},      {"ppc64el", 21, 64, false, "ppc64le"},
      {"s390x", 22, 64, true, "s390x"}};
  return all;
}

const Target* Find(const std::string& name) {
  for (const Target& target : All())
    if (name == target.name) return &target;
  return nullptr;
}

const Target& Host() { return *Find(HostName()); }

bool SharesHostLayout(const Target& target) {
  return target.bits == Host().bits && target.big_endian == Host().big_endian;
}

std::string TokenizerPath(const Target& target, const std::string& stub) {
  return stub.substr(0, stub.rfind('/') + 1) + "rxtokenize-" + target.name;
}

std::string FindEmulator(const Target& target, const std::string& search_path,
                         const std::function<bool(const std::string&)>& executable) {
  const std::string name = std::string("qemu-") + target.processor;
  for (size_t at = 0; at <= search_path.size();) {
    size_t end = search_path.find(':', at);
    if (end == std::string::npos) end = search_path.size();
    std::string dir = search_path.substr(at, end - at);
    if (!dir.empty() && executable(dir + "/" + name)) return dir + "/" + name;
    at = end + 1;
  }
  return "";
}

std::string StubPath(const Target& target, const std::string& own_dir,
                     const std::string& installed, const Exists& exists) {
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
    names += (names.empty() ? "" : " ") + std::string(target.name);
  }
  return names;
}

}  // namespace targets
