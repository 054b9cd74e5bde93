// The interpreter's tokenizer leaves some bytes of the image it builds
// unwritten (padding inside its tree nodes), so their values would be
// whatever the heap held. Linked with -Wl,--wrap=malloc, this hands out
// zeroed storage instead, so the same program always packs to the same
// bytes.
#include <cstddef>
#include <cstring>

extern "C" void* __real_malloc(size_t size);

extern "C" void* __wrap_malloc(size_t size) {
  void* p = __real_malloc(size);
  if (p) std::memset(p, 0, size);
  return p;
}
