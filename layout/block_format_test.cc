/*
 * Pins the descriptor's layout and the checksum to literal values, so that a change to either
 * shows here even when the code that writes and the code that reads change together.
 */
#include "block_format.h"

#include <gtest/gtest.h>

TEST(BlockFormatTest, DescriptorHoldsTheLocatorAtItsFixedPlace) {
  std::string d = block::EncodeDescriptor(0x11223344, 0x1000, 96);
  ASSERT_EQ(d.size(), block::kDescriptorSize);
  auto bytes = reinterpret_cast<const unsigned char*>(d.data());
  // 152 and 156 are written out on purpose: through a constant, a moved locator would go
  // unnoticed.
  EXPECT_EQ(block::GetU32(bytes + 152), 0x1000u);
  EXPECT_EQ(block::GetU32(bytes + 156), 100u);  // the tag counts
  EXPECT_EQ(block::GetU32(bytes + block::kChecksumAt), 0x11223344u);
  EXPECT_EQ(d.compare(0, 8, "RXIMAGE1"), 0);
}

TEST(BlockFormatTest, ChecksumIsCrc32) {
  EXPECT_EQ(block::Checksum("123456789", 9), 0xCBF43926u);  // the standard check value
  EXPECT_EQ(block::Checksum("", 0), 0u);
}

TEST(BlockFormatTest, StampMatchesOnlyItsOwnImage) {
  std::string image = "image";
  std::string d = block::EncodeDescriptor(block::Checksum(image.data(), image.size()), 0, 5);
  auto stamp = reinterpret_cast<const unsigned char*>(d.data());
  EXPECT_TRUE(block::StampMatches(stamp, image.data(), image.size()));
  // One wrong case keeps the length and changes a byte, the other only drops the last byte.
  EXPECT_FALSE(block::StampMatches(stamp, "imagf", 5));
  EXPECT_FALSE(block::StampMatches(stamp, "imag", 4));
}
