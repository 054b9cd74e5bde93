#include "targets.h"

namespace targets {

namespace {

constexpr uint16_t kX86_64 = 62, kAarch64 = 183, kPpc64 = 21, kS390 = 22, k386 = 3, kArm = 40;

// ELF identification: class 2 is 64-bit, data 1 little-endian.
struct Machine {
  uint16_t machine;
  int elf_class;
  int data;
  const char* name;
};
const Machine kMachines[] = {
    {kX86_64, 2, 1, "amd64"},  {kAarch64, 2, 1, "arm64"}, {kPpc64, 2, 1, "ppc64el"},
    {kPpc64, 2, 2, "ppc64"},   {kS390, 2, 2, "s390x"},    {k386, 1, 1, "i386"},
    {kArm, 1, 1, "armhf"},
};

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

std::string MachineOf(const std::string& elf) {
  if (elf.size() < 20 || elf.compare(0, 4, "\177ELF") != 0) return "";
  int elf_class = elf[4], data = elf[5];
  auto byte = [&](size_t i) { return static_cast<uint16_t>(static_cast<unsigned char>(elf[i])); };
  uint16_t machine = data == 2 ? byte(18) << 8 | byte(19) : byte(19) << 8 | byte(18);
  for (const Machine& known : kMachines)
    if (known.machine == machine && known.elf_class == elf_class && known.data == data)
      return known.name;
  return "ELF machine " + std::to_string(machine) + (elf_class == 2 ? ", 64-bit" : ", 32-bit") +
         (data == 2 ? ", big-endian" : ", little-endian");
}

bool MachineMatches(const std::string& stub, const Target& target, std::string* error) {
  std::string machine = MachineOf(stub);
  if (machine.empty() || machine == target.name) return true;
  *error = "it is a stub for " + machine + ", not for " + target.name;
  if (Find(machine)) *error += " (pack with --target " + machine + ")";
  return false;
}

}  // namespace targets
