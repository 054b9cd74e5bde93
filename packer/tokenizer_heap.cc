#include "tokenizer_heap.h"

#include <sys/mman.h>

#include <cstring>

namespace tokenizer_heap {
namespace {

// Each block has a 16-byte header that holds its size class; a block of
// class c has room for (16 << c) bytes. Freed blocks go on their class's
// list and are handed out again first.
const size_t kHeader = 16;
const int kClasses = sizeof(size_t) == 8 ? 48 : 28;

char* base = nullptr;
size_t capacity = 0, used = 0;
void* free_lists[kClasses] = {};

int ClassOf(size_t size) {
  int c = 0;
  while ((size_t{16} << c) < size) ++c;
  return c;
}

size_t& ClassSlot(void* block) { return *reinterpret_cast<size_t*>(static_cast<char*>(block) - kHeader); }

}  // namespace

bool Use(size_t size, size_t offset) {
  if (offset > kMaxOffset) return false;
  void* region = mmap(nullptr, size + kMaxOffset, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (region == MAP_FAILED) return false;
  base = static_cast<char*>(region) + offset;
  capacity = size;
  used = 0;
  return true;
}

bool Active() { return base != nullptr; }
uintptr_t Base() { return reinterpret_cast<uintptr_t>(base); }
size_t Used() { return used; }

void* Allocate(size_t size) {
  if (size > (size_t{16} << (kClasses - 1))) return nullptr;
  int c = ClassOf(size ? size : 1);
  size_t room = size_t{16} << c;
  void* block = free_lists[c];
  if (block) {
    free_lists[c] = *static_cast<void**>(block);
    std::memset(block, 0, size);
  } else {  // fresh from the mapping, so zero already
    if (capacity - used < kHeader + room) return nullptr;
    block = base + used + kHeader;
    used += kHeader + room;
    ClassSlot(block) = static_cast<size_t>(c);
  }
  return block;
}

bool Release(void* block) {
  char* p = static_cast<char*>(block);
  if (!base || p < base || p >= base + capacity) return false;
  size_t c = ClassSlot(block);
  *static_cast<void**>(block) = free_lists[c];
  free_lists[c] = block;
  return true;
}

void* Resize(void* block, size_t size) {
  size_t room = size_t{16} << ClassSlot(block);
  if (size <= room) return block;
  void* bigger = Allocate(size);
  if (!bigger) return nullptr;
  std::memcpy(bigger, block, room);
  Release(block);
  return bigger;
}

}  // namespace tokenizer_heap

// The wrappers of the heap's calls other than malloc (zeroed_malloc.cc).
extern "C" {
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void __real_free(void* block);

void* __wrap_calloc(size_t count, size_t size) {
  if (!tokenizer_heap::Active()) return __real_calloc(count, size);
  if (size && count > SIZE_MAX / size) return nullptr;
  return tokenizer_heap::Allocate(count * size);
}

void* __wrap_realloc(void* block, size_t size) {
  if (!tokenizer_heap::Active()) return __real_realloc(block, size);
  if (!block) return tokenizer_heap::Allocate(size);
  char* p = static_cast<char*>(block);
  uintptr_t at = reinterpret_cast<uintptr_t>(p);
  if (at >= tokenizer_heap::Base() && at < tokenizer_heap::Base() + tokenizer_heap::Used())
    return tokenizer_heap::Resize(block, size);
  return __real_realloc(block, size);  // a block from before the switch
}

void __wrap_free(void* block) {
  if (block && !tokenizer_heap::Release(block)) __real_free(block);
}
}
