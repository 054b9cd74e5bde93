// Where in an image the interpreter's expansion finds the table of nodes
// that it copies whole into a block of its own (its first allocation of
// that size). The bytes just before the table are the table of source
// lines, which it has copied by then: a block handed out in place of the
// table, with the allocator's own head in those bytes, takes the nodes as
// they lie (a copy onto itself), and the rest of the image can go once the
// program is loaded.
#ifndef TEMPUS_INTERP_NODE_TABLE_H_
#define TEMPUS_INTERP_NODE_TABLE_H_

#include <cstddef>
#include <optional>

namespace interp {

// The most bytes the interpreter's allocator puts before a block it asks
// the C library for (its own list of blocks: two words).
constexpr size_t kBlockHeadMost = 64;

struct NodeTable {
  size_t at;     // from the image's start
  size_t bytes;  // what the interpreter allocates for it, without its head
};

// The table of |image|, when this build's layout is known, the image is
// whole and the source lines before the table leave room for a head.
std::optional<NodeTable> NodeTableOf(const char* image, size_t size);

}  // namespace interp

#endif  // TEMPUS_INTERP_NODE_TABLE_H_
