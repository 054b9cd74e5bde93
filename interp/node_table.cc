#include "node_table.h"

#include <cstdint>
#include <cstring>

#include "internals.h"

namespace interp {

std::optional<NodeTable> NodeTableOf(const char* image, size_t size) {
#if UINTPTR_MAX > 0xffffffffu && !defined(TEMPUS_UNVERIFIED_BUILD)
  using namespace image;
  auto word = [image](size_t at) {
    uint64_t value;
    std::memcpy(&value, image + at, sizeof value);
    return value;
  };
  constexpr size_t kHeaderSize = kNodeTableAt + 8;  // the table's place is its last word
  if (size < kHeaderSize || word(kArchitectureAt) != 1 || word(kArchitectureAt + 8) != 2)
    return std::nullopt;
  uint64_t count = word(kNodeCountAt), table = word(kNodeTableAt);
  if (table < kHeaderSize + kBlockHeadMost || table > size || count == 0 ||
      count > (size - table) / kNodeSize)
    return std::nullopt;
  return NodeTable{table, count * kNodeSize};
#else
  (void)image;
  (void)size;
  return std::nullopt;
#endif
}

}  // namespace interp
