// A private heap for a forked tokenizer process. Once Use() has been called,
// malloc, calloc, realloc and free (linked with -Wl,--wrap for each) serve
// every request from one region at a base of the caller's choosing, in an
// order that depends on the requests alone. Two processes that tokenize the
// same program on heaps |delta| bytes apart thus build the same image,
// except that every stored heap address differs by exactly |delta|.
#ifndef TEMPUS_PACKER_TOKENIZER_HEAP_H_
#define TEMPUS_PACKER_TOKENIZER_HEAP_H_

#include <cstddef>
#include <cstdint>

namespace tokenizer_heap {

// The largest offset that Use() takes.
const size_t kMaxOffset = size_t{16} << 20;

// Reserves |size| + kMaxOffset bytes of address space and serves the heap
// from |offset| bytes above its start, so that two processes with the same
// mappings that call this with the same |size| get heaps exactly as far apart
// as their offsets. False when the reservation failed, or |offset| is too
// large; the ordinary heap then stays in use.
bool Use(size_t size, size_t offset);

// The served region so far: [Base(), Base() + Used()).
uintptr_t Base();
size_t Used();

// The heap's own calls, used by the wrappers.
void* Allocate(size_t size);   // zeroed
void* Resize(void* block, size_t size);
bool Release(void* block);     // false when |block| is not from this heap
bool Active();

}  // namespace tokenizer_heap

#endif  // TEMPUS_PACKER_TOKENIZER_HEAP_H_
