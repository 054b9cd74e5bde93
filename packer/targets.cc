#include "targets.h"

namespace targets {

namespace {

constexpr uint16_t kX86_64 = 62, kAarch64 = 183, kPpc64 = 21;

struct Refused {
  const char* name;
  const char* layout;
};
const Refused kRefused[] = {{"s390x", "big-endian"}, {"i386", "32-bit"}, {"armhf", "32-bit"}};

const char* HostName() {
#if defined(__x86_64__)
  return "amd64";
#elif defined(__aarch64__)
  return "arm64";
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return "ppc64el";
#else
#error "rxpack runs on a 64-bit little-endian architecture it can pack for"
#endif
}

}  // namespace

const std::vector<Target>& All() {
  static const std::vector<Target> all = {{"amd64", kX86_64}, {"arm64", kAarch64},
                                          {"ppc64el", kPpc64}};
  return all;
}

const Target* Find(const std::string& name) {
  for (const Target& target : All())
    if (name == target.name) return &target;
  return nullptr;
}

const Target& Host() { return *Find(HostName()); }

std::string Refusal(const std::string& name) {
  for (const Refused& refused : kRefused)
    if (name == refused.name)
      return std::string("its interpreter writes another image layout (") + refused.layout +
             "), which no image made here matches";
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
