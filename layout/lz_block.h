// LZ4's block format (a token, literals, a two-byte distance back, the
// match's length; no frame, no dictionary): chosen for how fast it
// expands, several gigabytes a second on one core with no set-up, where
// zlib's inflate expands a large image at under one (docs/packed-format.md
// has the figures).
#ifndef TEMPUS_LAYOUT_LZ_BLOCK_H_
#define TEMPUS_LAYOUT_LZ_BLOCK_H_

#include <cstddef>
#include <string>

namespace lz {

// |size| bytes at |data| in the block format: the same bytes on every
// host for the same input.
std::string Compress(const char* data, size_t size);

// Expands |stored| into exactly |size| bytes at |out|; false, with |out|
// filled as far as it got, when |stored| is damaged, cut short or
// expands to any other size. Never reads or writes outside the two ranges.
bool Expand(const char* stored, size_t stored_size, char* out, size_t size);

}  // namespace lz

#endif  // TEMPUS_LAYOUT_LZ_BLOCK_H_
