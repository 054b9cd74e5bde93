// Every allocation of 4 MiB or more in the launcher (the interpreter's tree
// of a large program above all) goes into memory of its own, asked for in
// huge pages (image_buffer.h): the kernel fills it with a fault for every
// 2 MiB instead of every 4 KiB, which for the 100,000-line program's tree
// was most of its start. Linked with --wrap for malloc, calloc, realloc
// and free; smaller blocks are the C library's as before, in a heap that
// grows in huge pages once it is large (heap_growth.h). A block of any
// size may also be put where its contents already lie (placed_block.h).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "heap_growth.h"
#include "image_buffer.h"
#include "placed_block.h"

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void __real_free(void* block);
}

namespace {

constexpr size_t kLarge = kHugeFrom;
constexpr int kMostBlocks = 64;  // past that, large blocks are the library's too

struct Large {
  void* at;
  size_t size;
};
Large blocks[kMostBlocks];
std::atomic<int> held{0};  // blocks in use: free looks only when there are some
std::mutex lock;           // RexxUtil's read-ahead thread allocates too

// The mapping is made outside the lock: free, which takes it, may be
// called on the way (by the C library, or by an exception's clean-up, had
// this thrown).
void* Take(size_t size) {
  if (held.load() >= kMostBlocks) return nullptr;
  void* at = TryAllocateImageMemory(size);
  if (!at) return nullptr;
  {
    std::lock_guard<std::mutex> guard(lock);
    for (Large& b : blocks) {
      if (b.at) continue;
      b.at = at;
      b.size = size;
      ++held;
      return at;
    }
  }
  FreeImageMemory(at, size);
  return nullptr;
}

// The block's size when it is one of ours (and forgets it with |drop|), else 0.
size_t Ours(void* at, bool drop) {
  if (held.load() == 0 || !at) return 0;
  std::lock_guard<std::mutex> guard(lock);
  for (Large& b : blocks) {
    if (b.at != at) continue;
    size_t size = b.size;
    if (drop) {
      b.at = nullptr;
      --held;
    }
    return size;
  }
  return 0;
}

}  // namespace

extern "C" {

void* __wrap_malloc(size_t size) {
  if (launcher::PlaceOffered())
    if (void* block = launcher::TakePlace(size)) return block;
  if (size >= kLarge)
    if (void* block = Take(size)) return block;
  launcher::NoteAllocation();
  return __real_malloc(size);
}

void* __wrap_calloc(size_t count, size_t size) {
  if (size && count <= SIZE_MAX / size && count * size >= kLarge)
    if (void* block = Take(count * size)) return block;  // fresh pages are zero
  launcher::NoteAllocation();
  return __real_calloc(count, size);
}

void __wrap_free(void* block) {
  size_t placed;
  if (launcher::IsPlaced(block, &placed)) return;  // the image's pages: they go at exit
  if (size_t size = Ours(block, true)) {
    FreeImageMemory(block, size);
    return;
  }
  __real_free(block);
}

void* __wrap_realloc(void* block, size_t size) {
  size_t old = Ours(block, false);
  // A library block stays the library's, even when it grows large.
  if (!old && !launcher::IsPlaced(block, &old))
    return block ? __real_realloc(block, size) : __wrap_malloc(size);
  if (size <= old) return block;
  void* bigger = __wrap_malloc(size);
  if (!bigger) return nullptr;
  std::memcpy(bigger, block, old);
  __wrap_free(block);  // a placed block is never given back
  return bigger;
}

}  // extern "C"
