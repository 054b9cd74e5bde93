// How a packed file stores an image or a part: compressed (lz_block.h)
// when that makes it smaller by a margin worth its expansion, else as is.
#ifndef TEMPUS_LAYOUT_STORED_FORM_H_
#define TEMPUS_LAYOUT_STORED_FORM_H_

#include <cstddef>
#include <string>

// Below this, bytes are stored as they are: reading them costs less than
// expanding them would save (docs/packed-format.md).
constexpr size_t kCompressFrom = 64 << 10;

// The bytes to store for |data|, and in |compressed| whether they are
// compressed: only from kCompressFrom bytes, and only when that saves an
// eighth or more.
std::string StoredForm(const std::string& data, bool* compressed);

// The largest size that |stored_size| compressed bytes may expand to
// (the format's own limit, some 255 to 1): a larger one is damage.
size_t MostExpanded(size_t stored_size);

#endif  // TEMPUS_LAYOUT_STORED_FORM_H_
