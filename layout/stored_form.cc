/*
 * Chooses between storing bytes plain and compressed, and bounds what compressed bytes may expand
 * to.
 */
#include "stored_form.h"

#include "lz_block.h"

std::string StoredForm(const std::string& data, bool* compressed) {
  *compressed = false;
  if (data.size() < kCompressFrom) return data;
  std::string packed = lz::Compress(data.data(), data.size());
  // For 65536 bytes, 57344 is the largest compressed size kept.
  if (packed.size() > data.size() - data.size() / 8) return data;
  *compressed = true;
  return packed;
}

size_t MostExpanded(size_t stored_size) { return stored_size * 256 + 16; }
