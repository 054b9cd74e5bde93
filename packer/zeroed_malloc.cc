// The interpreter's tokenizer leaves some bytes of the image it builds
// unwritten (padding inside its tree nodes), so their values would be
// whatever the heap held. Linked with -Wl,--wrap=malloc, this hands out
// zeroed storage instead, so the same program always packs to the same
// bytes. In a forked tokenizer the storage comes from its private heap
// (tokenizer_heap.h), zeroed as well.
#include <cstddef>
#include <cstring>

#include "tokenizer_heap.h"

extern "C" void* __real_malloc(size_t size);

extern "C" void* __wrap_malloc(size_t size) {
  if (tokenizer_heap::Active()) return tokenizer_heap::Allocate(size);
  void* p = __real_malloc(size);
  if (p) std::memset(p, 0, size);
  return p;
}
