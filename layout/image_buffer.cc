#include "image_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

// From this size a block is mapped in pages of its own, filled by the
// kernel in one call rather than a fault for every page (it is written
// whole at once), and part of it can be given back; below it, malloc's
// own pieces serve as well.
constexpr size_t kMapped = size_t{256} << 10;

size_t PageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

// The length mapped for a block of |size|.
size_t Rounded(size_t size) {
  size_t unit = size >= kHugeFrom ? kHugePage : PageSize();
  return (size + unit - 1) / unit * unit;
}

void* MapPages(size_t size) {
  size_t length = Rounded(size);
  if (length < size) return nullptr;
  void* at = mmap(nullptr, length, PROT_READ | PROT_WRITE,
                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  return at == MAP_FAILED ? nullptr : at;
}

// A huge page needs an aligned range: take one page more and give back
// what lies before and after the aligned part.
void* MapHugePages(size_t size) {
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

}  // namespace

void* TryAllocateImageMemory(size_t size) noexcept {
  if (size < kMapped) return std::malloc(size ? size : 1);
  return size < kHugeFrom ? MapPages(size) : MapHugePages(size);
}

void* AllocateImageMemory(size_t size) {
  void* memory = TryAllocateImageMemory(size);
  if (!memory) throw std::bad_alloc();
  return memory;
}

void FreeImageMemory(void* memory, size_t size) {
  if (size < kMapped)
    std::free(memory);
  else
    munmap(memory, Rounded(size));
}

bool ImageMemoryIsMapped(size_t size) { return size >= kMapped; }

void FreeImageMemoryAround(void* memory, size_t size, const void* keep, size_t keep_size) {
  if (!ImageMemoryIsMapped(size)) return;
  uintptr_t page = PageSize();
  auto start = reinterpret_cast<uintptr_t>(memory), end = start + Rounded(size);
  auto from = reinterpret_cast<uintptr_t>(keep) / page * page;
  uintptr_t to = (reinterpret_cast<uintptr_t>(keep) + keep_size + page - 1) / page * page;
  if (reinterpret_cast<uintptr_t>(keep) < start || to > end) return;  // not in it: keep all
  if (from > start) munmap(memory, from - start);
  if (to < end) munmap(reinterpret_cast<void*>(to), end - to);
}
