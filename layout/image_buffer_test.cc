#include "image_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// Whether the page at |at| is mapped: msync says ENOMEM for one that is not.
bool Mapped(const char* at) {
  auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  void* start = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(at) / page * page);
  return msync(start, page, MS_ASYNC) == 0 || errno != ENOMEM;
}

TEST(ImageBuffer, GivesBackThePagesAroundWhatIsKeptAtEverySize) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  struct Case {
    size_t size;
    bool mapped;  // in pages of its own, so that part can go back
  } cases[] = {
      {1000, false},
      {(256 << 10) - 1, false},
      {256 << 10, true},            // pages of 4 KiB, filled at once
      {(700 << 10) + 123, true},    // a 1,000-line program's image
      {(4 << 20) + 5, true},        // huge pages
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(ImageMemoryIsMapped(c.size), c.mapped);
    auto* memory = static_cast<char*>(AllocateImageMemory(c.size));
    std::memset(memory, 'x', c.size);  // every byte is there to be written
    if (!c.mapped) {
      FreeImageMemoryAround(memory, c.size, memory + 10, 20);  // keeps it all
      EXPECT_EQ(memory[c.size - 1], 'x');
      FreeImageMemory(memory, c.size);
      continue;
    }
    // Keep a range that starts and ends inside pages: those pages stay.
    char* keep = memory + 3 * page + 100;
    size_t keep_size = c.size / 2;
    FreeImageMemoryAround(memory, c.size, keep, keep_size);
    EXPECT_FALSE(Mapped(memory)) << "the first page";
    EXPECT_FALSE(Mapped(keep - 200)) << "the page before the kept range";
    EXPECT_TRUE(Mapped(keep - 100)) << "the kept range's first page";
    EXPECT_EQ(keep[0], 'x');
    EXPECT_EQ(keep[keep_size - 1], 'x');
    EXPECT_FALSE(Mapped(keep + keep_size - 1 + 2 * page)) << "past the kept range";
    EXPECT_FALSE(Mapped(memory + c.size - 1)) << "the last page";
    // What stays is given back whole by its owner.
    auto page_of = [page](char* at) {
      return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(at) / page * page);
    };
    char* first = page_of(keep);
    munmap(first, page_of(keep + keep_size - 1) + page - first);
  }
}

}  // namespace
