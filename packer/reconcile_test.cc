/*
 * Feeds Reconcile pairs of hand-made images and checks both its verdict and the image it leaves in
 * the first run. Word and MakeRun build the two sides: the same text, with addresses that lie
 * kDelta apart just as the two heap bases do. The later tests vary one input at a time, such as
 * the placeholders, the fill value, the distance between the heaps or the shape of a word.
 */
#include "reconcile.h"

#include <gtest/gtest.h>

namespace packer {

namespace {

// An address such as kBase + 0x40, 0x7f0000100040, must therefore read 0x7f0000403070 in the
// second image.
const uint64_t kBase = 0x7f0000100000, kDelta = 0x303030;

// Lowest byte first, so these words match the default WordShape only on a little-endian host with
// 8-byte pointers.
std::string Word(uint64_t value) {
  std::string w(8, '\0');
  for (int i = 0; i < 8; ++i) w[i] = static_cast<char>(value >> 8 * i);
  return w;
}

TokenizerRun MakeRun(const std::string& image, uint64_t base) {
  TokenizerRun run;
  run.image = image;
  run.heap_base = base;
  // Addresses from |base| up to and including |base| + 0x10000 count as inside the heap.
  run.heap_used = 0x10000;
  return run;
}

}  // namespace

// The refused cases each break one condition. An address at offset 4 straddles two aligned words,
// neither of which reads as a heap address; one moved by 16 has the wrong distance; kBase +
// 0x10008 lies just past the end that the accepted case touches; and six bytes at the end are too
// short for a word, so they are compared as text.
TEST(ReconcileTest, TakesAddressesAndNulsAndRefusesTheRest) {
  // Sixteen bytes are two whole words, so what follows |head| is aligned.
  const std::string head(16, 'h'), tail = "tail";
  const uint64_t address = kBase + 0x40;
  NulPlaceholders nul;
  nul.used = true;
  nul.first = '\x01';
  nul.second = '\x02';
  struct Case {
    const char* name;
    std::string first, second;
    bool ok;
    std::string result;
  } cases[] = {
      {"the same", head + tail, head + tail, true, head + tail},
      {"an aligned address", head + Word(address) + tail, head + Word(address + kDelta) + tail,
       true, head + Word(0) + tail},
      {"two addresses side by side", Word(address) + Word(kBase), Word(address + kDelta) +
       Word(kBase + kDelta), true, Word(0) + Word(0)},
      {"the heap's end", head + Word(kBase + 0x10000), head + Word(kBase + 0x10000 + kDelta),
       true, head + Word(0)},
      {"a NUL's placeholders", "say '\x01'", "say '\x02'", true, std::string("say '\0'", 7)},
      {"not aligned", "1234" + Word(address) + "5678", "1234" + Word(address + kDelta) + "5678",
       false, ""},
      {"moved by another distance", head + Word(address), head + Word(address + 16), false, ""},
      {"not in the heap", head + Word(kBase - 8), head + Word(kBase - 8 + kDelta), false, ""},
      {"past the heap", head + Word(kBase + 0x10008), head + Word(kBase + 0x10008 + kDelta),
       false, ""},
      {"a byte of text", head + "abc", head + "abd", false, ""},
      {"a short last word", head + Word(address).substr(0, 6),
       head + Word(address + kDelta).substr(0, 6), false, ""},
      {"lengths differ", head, head + "x", false, ""},
  };
  for (const Case& c : cases) {
    TokenizerRun first = MakeRun(c.first, kBase), second = MakeRun(c.second, kBase + kDelta);
    std::string failure;
    bool ok = Reconcile(&first, second, nul, AddressWords(), &failure);
    EXPECT_EQ(ok, c.ok) << c.name << ": " << failure;
    if (ok) {
      EXPECT_EQ(first.image, c.result) << c.name;
    } else {
      EXPECT_NE(failure, "") << c.name;
    }
  }
}

// The same bytes 01 and 02 pass in the test above, where |nul| is in use; here they are an
// ordinary difference.
TEST(ReconcileTest, PlaceholdersCountOnlyForANul) {
  TokenizerRun first = MakeRun("say '\x01'", kBase), second = MakeRun("say '\x02'", kBase + kDelta);
  std::string failure;
  EXPECT_FALSE(Reconcile(&first, second, NulPlaceholders(), AddressWords(), &failure));
}

TEST(ReconcileTest, KeepsOrFillsTheWordsWhenTold) {
  const std::string a = Word(kBase + 8) + "text", b = Word(kBase + 8 + kDelta) + "text";
  std::string failure;
  TokenizerRun first = MakeRun(a, kBase), second = MakeRun(b, kBase + kDelta);
  AddressWords keep;
  keep.keep = true;
  ASSERT_TRUE(Reconcile(&first, second, NulPlaceholders(), keep, &failure));
  EXPECT_EQ(first.image, a);
  // The first call may write into its image, so the run is built afresh before the second one.
  first = MakeRun(a, kBase);
  AddressWords fill;
  fill.fill = 0xDEADBEEFDEADBEEF;
  ASSERT_TRUE(Reconcile(&first, second, NulPlaceholders(), fill, &failure));
  EXPECT_EQ(first.image, Word(0xDEADBEEFDEADBEEF) + "text");
}

// Equal images are refused too: with a distance of zero, a stored address would look the same in
// both and go unnoticed.
TEST(ReconcileTest, RunsOnOneHeapProveNothing) {
  TokenizerRun first = MakeRun("same", kBase), second = MakeRun("same", kBase);
  std::string failure;
  EXPECT_FALSE(Reconcile(&first, second, NulPlaceholders(), AddressWords(), &failure));
}

TEST(ReconcileTest, ReadsWordsOfAnotherMachinesSizeAndByteOrder) {
  // A 32-bit tokenizer's 4-byte words and a big-endian one's 8-byte words:
  // each found where that machine puts them, and filled in its byte order.
  auto word = [](uint64_t value, int size, bool big) {
    std::string w(static_cast<size_t>(size), '\0');
    for (int i = 0; i < size; ++i) w[big ? size - 1 - i : i] = static_cast<char>(value >> 8 * i);
    return w;
  };
  struct Case {
    int size;
    bool big;
    uint64_t base;
  } cases[] = {{4, false, 0x40100000}, {8, true, kBase}, {4, true, 0x40100000}};
  for (const Case& c : cases) {
    WordShape shape;
    shape.size = c.size;
    shape.big_endian = c.big;
    // One word of text in front puts the address at offset |size|, which is aligned for that
    // shape.
    const std::string text(static_cast<size_t>(c.size), 't');
    TokenizerRun first = MakeRun(text + word(c.base + 0x20, c.size, c.big), c.base);
    TokenizerRun second = MakeRun(text + word(c.base + 0x20 + kDelta, c.size, c.big),
                                  c.base + kDelta);
    AddressWords fill;
    // A 4-byte word takes only the low half of this, 0x55667788.
    fill.fill = 0x1122334455667788;
    std::string failure;
    ASSERT_TRUE(Reconcile(&first, second, NulPlaceholders(), fill, &failure, shape))
        << c.size << c.big << ": " << failure;
    EXPECT_EQ(first.image, text + word(0x1122334455667788, c.size, c.big)) << c.size << c.big;
    // Read with the host's 8-byte little-endian words, a 4-byte one is not an address.
    if (c.size == 4) {
      // The address is now the second half of an 8-byte word. In the little-endian case it reads
      // 0x4010002074747474, far above the heap, so the difference is left to the byte comparison,
      // which refuses it.
      first = MakeRun(text + word(c.base + 0x20, 4, c.big) + text, c.base);
      second = MakeRun(text + word(c.base + 0x20 + kDelta, 4, c.big) + text, c.base + kDelta);
      EXPECT_FALSE(Reconcile(&first, second, NulPlaceholders(), fill, &failure));
    }
  }
}

}  // namespace packer
