#include "image_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// Below this, malloc's own pieces serve as well.
constexpr size_t kLarge = 2 * kHugePage;

size_t Rounded(size_t size) { return (size + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* TryAllocateImageMemory(size_t size) noexcept {
  if (size < kLarge) return std::malloc(size ? size : 1);
  // A huge page needs an aligned range: take one page more and give back
  // what lies before and after the aligned part.
  size_t length = Rounded(size);
  if (length < size || length + kHugePage < length) return nullptr;
  void* taken = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (taken == MAP_FAILED) return nullptr;
  auto start = reinterpret_cast<uintptr_t>(taken);
  uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) munmap(taken, aligned - start);
  if (aligned + length < start + length + kHugePage)
    munmap(reinterpret_cast<void*>(aligned + length), start + kHugePage - aligned);
  madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);  // advice only
  return reinterpret_cast<void*>(aligned);
}

void* AllocateImageMemory(size_t size) {
  void* memory = TryAllocateImageMemory(size);
  if (!memory) throw std::bad_alloc();
  return memory;
}

void FreeImageMemory(void* memory, size_t size) {
  if (size < kLarge)
    std::free(memory);
  else
    munmap(memory, Rounded(size));
}

bool ImageMemoryIsMapped(size_t size) { return size >= kLarge; }

void FreeImageMemoryAround(void* memory, size_t size, const void* keep, size_t keep_size) {
  if (!ImageMemoryIsMapped(size)) return;
  auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  auto start = reinterpret_cast<uintptr_t>(memory), end = start + Rounded(size);
  auto from = reinterpret_cast<uintptr_t>(keep) / page * page;
  uintptr_t to = (reinterpret_cast<uintptr_t>(keep) + keep_size + page - 1) / page * page;
  if (reinterpret_cast<uintptr_t>(keep) < start || to > end) return;  // not in it: keep all
  if (from > start) munmap(memory, from - start);
  if (to < end) munmap(reinterpret_cast<void*>(to), end - to);
}
