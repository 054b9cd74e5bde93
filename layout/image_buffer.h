// Memory for an image read or expanded from a file. It is filled at once,
// so it is not cleared first. From 256 KiB it is in pages of its own,
// which the kernel fills in one call, not a fault for every 4 KiB; a large
// one is asked for in huge pages, which the kernel fills with a fault for
// every 2 MiB (where transparent huge pages are on "madvise" or "always").
#ifndef TEMPUS_LAYOUT_IMAGE_BUFFER_H_
#define TEMPUS_LAYOUT_IMAGE_BUFFER_H_

#include <cstddef>
#include <new>
#include <vector>

constexpr size_t kHugePage = size_t{2} << 20;
// From this size, memory is asked for in huge pages.
constexpr size_t kHugeFrom = 2 * kHugePage;

void* AllocateImageMemory(size_t size);  // throws std::bad_alloc
// The same, null when there is no memory: for callers that may not throw
// (an allocator underneath malloc).
void* TryAllocateImageMemory(size_t size) noexcept;
void FreeImageMemory(void* memory, size_t size);
// Whether memory of |size| bytes is in pages of its own, so that part of it
// can be given back.
bool ImageMemoryIsMapped(size_t size);
// Gives back the whole pages of |memory| outside [keep, keep + keep_size);
// the pages that hold that range are never given back.
void FreeImageMemoryAround(void* memory, size_t size, const void* keep, size_t keep_size);

template <class T>
struct ImageAllocator {
  using value_type = T;
  ImageAllocator() = default;
  template <class U>
  ImageAllocator(const ImageAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(AllocateImageMemory(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { FreeImageMemory(p, n * sizeof(T)); }
  // resize() leaves the bytes as they are: they are read over at once.
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
  }
  template <class U>
  bool operator==(const ImageAllocator<U>&) const { return true; }
  template <class U>
  bool operator!=(const ImageAllocator<U>&) const { return false; }
};

using ImageBuffer = std::vector<char, ImageAllocator<char>>;

#endif  // TEMPUS_LAYOUT_IMAGE_BUFFER_H_
