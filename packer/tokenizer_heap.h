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

// Reserves |size| bytes of address space |offset| bytes above the start of a
// fresh mapping and serves the heap from there. False when the reservation
// failed; the ordinary heap then stays in use.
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
