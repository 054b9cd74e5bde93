#include "crc32.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The definition, a bit at a time.
uint32_t BitByBit(const char* data, size_t size) {
  uint32_t crc = ~0u;
  for (size_t i = 0; i < size; ++i) {
    crc ^= static_cast<unsigned char>(data[i]);
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

}  // namespace

// Every length around the block sizes of the fast paths, at every
// alignment, and split anywhere: the same value as the definition's.
TEST(Crc32Test, AgreesWithTheDefinitionAtEveryLengthAndAlignment) {
  std::mt19937 random(7);
  std::string bytes(4096, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  for (size_t at = 0; at < 16; ++at)
    for (size_t size = 0; size < 600; ++size)
      ASSERT_EQ(Crc32(0, bytes.data() + at, size), BitByBit(bytes.data() + at, size))
          << at << " " << size;
  for (size_t at = 0; at < 8; ++at)
    for (size_t size = 0; size < 100; ++size)
      ASSERT_EQ(Crc32Portable(0, bytes.data() + at, size), BitByBit(bytes.data() + at, size))
          << at << " " << size;
  for (size_t split : {0, 1, 63, 64, 65, 1000, 4095}) {
    uint32_t head = Crc32(0, bytes.data(), split);
    EXPECT_EQ(Crc32(head, bytes.data() + split, bytes.size() - split),
              Crc32Portable(0, bytes.data(), bytes.size()))
        << split;
  }
}

TEST(Crc32Test, KnownValues) {
  EXPECT_EQ(Crc32(0, "123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32(0, "", 0), 0u);
  std::string zeros(1 << 20, '\0');
  EXPECT_EQ(Crc32(0, zeros.data(), zeros.size()), Crc32Portable(0, zeros.data(), zeros.size()));
}
