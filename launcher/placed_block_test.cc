#include "placed_block.h"

#include <gtest/gtest.h>

namespace launcher {
namespace {

TEST(PlacedBlock, TakesOnlyTheOfferedSizeWithAHeadThatFitsAndOnlyOnce) {
  char image[256];
  char* table = image + 128;
  struct Case {
    size_t size;
    char* expected;
  } cases[] = {
      {99, nullptr},          // smaller than the table
      {100, table},           // no head
      {116, table - 16},      // the interpreter's head of two words
      {164, table - 64},      // the most head offered
      {165, nullptr},         // a head past the room before the table
  };
  for (const Case& c : cases) {
    OfferPlace(table, 100, 64);
    EXPECT_TRUE(PlaceOffered());
    EXPECT_EQ(TakePlace(c.size), c.expected) << c.size;
    EXPECT_EQ(PlaceOffered(), !c.expected) << "open once taken: " << c.size;
    EXPECT_EQ(TakePlace(c.size), nullptr) << "taken twice: " << c.size;
    Placed placed = EndOffer();
    EXPECT_FALSE(PlaceOffered());
    size_t size = 0;
    if (c.expected) {
      EXPECT_EQ(placed.start, c.expected);
      EXPECT_EQ(placed.size, c.size);
      EXPECT_TRUE(IsPlaced(c.expected, &size));
      EXPECT_EQ(size, c.size);
    }
    EXPECT_FALSE(IsPlaced(image, &size));
  }
  EXPECT_EQ(TakePlace(100), nullptr) << "taken after the offer ended";
}

}  // namespace
}  // namespace launcher
