/*
 * Turns the macro table of architectures into a constant array and answers lookups and path
 * questions from it. The array is checked at compile time against this build, then filtered once
 * into the list that All returns. Find and Host hand out pointers and references into that list,
 * and StubPath relies on this by comparing addresses.
 */
#include "targets.h"

#include "targets_table.h"

namespace targets {

namespace {

struct Line {
  Target target;
  bool in_release;  // one of the targets of this build's release
};

// Drops the flag and clear columns, which nothing here needs.
#define TEMPUS_LINE(arch, uname, machine, bits, big_endian, flag, clear, qemu, in_release) \
  {{arch, uname, machine, bits, big_endian, qemu}, in_release},
constexpr Line kTable[] = {TEMPUS_TARGET_TABLE(TEMPUS_LINE)};
#undef TEMPUS_LINE

constexpr bool Same(const char* a, const char* b) {
  return *a == *b && (*a == '\0' || Same(a + 1, b + 1));
}

// Whether the table's line for the architecture this is built for has
// this compiler's word size and byte order.
constexpr bool DescribesThisBuild() {
  for (const Line& line : kTable)
    if (Same(line.target.name, TEMPUS_BUILD_ARCH))
      return line.in_release && line.target.bits == static_cast<int>(8 * sizeof(void*)) &&
             line.target.big_endian == (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__);
  return false;
}
static_assert(DescribesThisBuild(),
              "the table of targets has no line of this release for this build's "
              "architecture, or one of another word size or byte order");

}  // namespace

const std::vector<Target>& All() {
  // Built on the first call and not changed afterwards, so addresses of its elements stay valid.
  static const std::vector<Target> all = [] {
    std::vector<Target> targets;
    for (const Line& line : kTable)
      if (line.in_release) targets.push_back(line.target);
    return targets;
  }();
  return all;
}

const Target* Find(const std::string& name) {
  // An empty uname is no name, so looking up "" finds nothing.
  for (const Target& target : All())
    if (name == target.name || (*target.uname && name == target.uname)) return &target;
  return nullptr;
}

// The static_assert above guarantees a release line with this name, so Find cannot return nullptr.
const Target& Host() { return *Find(TEMPUS_BUILD_ARCH); }

bool SharesHostLayout(const Target& target) {
  return target.bits == Host().bits && target.big_endian == Host().big_endian;
}

std::string TokenizerPath(const Target& target, const std::string& stub) {
  return stub.substr(0, stub.rfind('/') + 1) + "rxtokenize-" + target.name;
}

std::string StubPath(const Target& target, const std::string& own_dir,
                     const std::string& installed, const Exists& exists) {
  // Compares addresses: a copy of the host's Target would be taken for another architecture.
  bool host = &target == &Host();
  // The host's rxlaunch decides the layout for every target; the path returned may itself not
  // exist.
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
