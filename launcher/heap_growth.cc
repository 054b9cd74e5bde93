#include "heap_growth.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "image_buffer.h"

namespace launcher {
namespace {

// From this size of heap, its growth is advised into huge pages, and it
// grows this much a step, so that the kernel has whole huge pages to fill.
constexpr uintptr_t kLargeHeap = uintptr_t{2} << 20;
constexpr int kGrowthStep = 16 << 20;
constexpr unsigned kEvery = 64;  // allocations between two looks at the heap's top
// What the interpreter's start takes of the heap (the empty program's
// start touched 160 of its pages); filled in one call, it starts about 5
// percent sooner.
constexpr size_t kStartHeap = size_t{576} << 10;
// Free space at the heap's top is kept up to this much.
constexpr int kKeepFree = 8 << 20;

std::mutex lock;  // RexxUtil's read-ahead thread allocates too
uintptr_t first_top = 0;  // the heap's top when first looked at
uintptr_t advised = 0;    // the heap is advised from here on, up to its top
thread_local unsigned until_look = kEvery;

uintptr_t Top() { return reinterpret_cast<uintptr_t>(sbrk(0)); }

// Steps of a growth this large would fail near a limit of the address
// space or of the data segment where a smaller one would still succeed
// (the C library asks for the whole step, then for as much by mmap): a
// program run under such a limit keeps the C library's own small steps.
bool Unlimited(int resource) {
  struct rlimit limit;
  return getrlimit(resource, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY;
}

void Look() {
  std::unique_lock<std::mutex> guard(lock, std::try_to_lock);
  if (!guard.owns_lock()) return;
  uintptr_t top = Top();
  if (!first_top) first_top = top;
  if (!advised) {
    if (top - first_top < kLargeHeap) return;
    if (!Unlimited(RLIMIT_AS) || !Unlimited(RLIMIT_DATA)) {
      advised = UINTPTR_MAX;  // never
      return;
    }
    // What lies below the next huge page has been filled in small pages.
    mallopt(M_TOP_PAD, kGrowthStep);
    advised = (top + kHugePage - 1) / kHugePage * kHugePage;
    return;
  }
  uintptr_t to = top / kHugePage * kHugePage;
  if (to <= advised) return;
  madvise(reinterpret_cast<void*>(advised), to - advised, MADV_HUGEPAGE);  // advice only
  advised = to;
}

}  // namespace

void PrepareHeap() {
  // Fixed, not the C library's moving thresholds, so that the block below
  // comes from the heap and stays there once freed.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHugeFrom));  // from there, large_blocks.cc
  mallopt(M_TRIM_THRESHOLD, kKeepFree);
  void* block = malloc(kStartHeap);
  if (!block) return;
  auto start = reinterpret_cast<uintptr_t>(block);
  free(block);  // its pages stay the heap's, at its top
  uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uintptr_t from = (start + page - 1) / page * page;
  uintptr_t to = (start + kStartHeap) / page * page;
  if (to > from)  // advice only: a kernel without it faults them in as before
    madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

void NoteAllocation() {
  if (--until_look) return;
  until_look = kEvery;
  Look();
}

}  // namespace launcher
