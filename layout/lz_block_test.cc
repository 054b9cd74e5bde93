/*
 * Holds the LZ4 block coder to two promises: Expand turns what Compress made back into the same
 * bytes, and it refuses a stream that is cut or asked for at the wrong size. Both tests go through
 * Expanded, which hands Expand a buffer of exactly the size asked for, and take their inputs from
 * generators with fixed seeds.
 */
#include "lz_block.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string Expanded(const std::string& stored, size_t size, bool* ok) {
  std::string out(size, '\0');
  *ok = lz::Expand(stored.data(), stored.size(), &out[0], out.size());
  return out;
}

// Tokenized programs repeat short records at small distances; this has
// that, with long runs and long stretches of literals between.
std::string Patterned(size_t size) {
  std::mt19937 random(3);
  std::string s;
  while (s.size() < size) {
    switch (random() % 4) {
      case 0: s.append(1 + random() % 600, static_cast<char>(random())); break;
      case 1:
        for (int i = 0, n = 20 + random() % 300; i < n; ++i) s += static_cast<char>(random());
        break;
      default: {
        size_t back = 1 + random() % (s.empty() ? 1 : std::min<size_t>(s.size(), 70000));
        size_t from = s.size() >= back ? s.size() - back : 0;
        // Byte by byte, since the copy may run on into what it has just added: back 3 and n 10
        // repeat the last three bytes.
        for (size_t i = 0, n = random() % 400; i < n && !s.empty(); ++i) s += s[from + i];
      }
    }
  }
  s.resize(size);
  return s;
}

}  // namespace

TEST(LzBlockTest, ExpandsToWhatWasCompressed) {
  std::mt19937 random(1);
  std::string noise(70000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  // The last match of an LZ4 block must start at least 12 bytes before its end, so 12 bytes can
  // only be literals and 13 are the fewest that can hold a match.
  const struct {
    const char* name;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"shorter than a match may end", std::string(12, 'a')},
      {"just long enough for one", std::string(13, 'a')},
      {"a run (distance 1)", std::string(100000, 'z')},
      {"a short period", std::string(50000, 'a') + "bcabcabcabcabcabcabcabcabcabc" + "tail"},
      {"noise", noise},
      {"patterned", Patterned(1 << 20)},
  };
  for (const auto& c : cases) {
    std::string stored = lz::Compress(c.data.data(), c.data.size());
    bool ok = false;
    EXPECT_EQ(Expanded(stored, c.data.size(), &ok), c.data) << c.name;
    EXPECT_TRUE(ok) << c.name;
    EXPECT_EQ(lz::Compress(c.data.data(), c.data.size()), stored) << c.name;  // reproducible
  }
  std::string patterned = Patterned(1 << 20);
  EXPECT_LT(lz::Compress(patterned.data(), patterned.size()).size(), patterned.size() / 2);
}

// Every cut of a stream, a size that is not its own, and damaged bytes are
// refused, never read or written past either range (the sanitized build
// watches).
TEST(LzBlockTest, RefusesDamagedStreams) {
  std::string data = Patterned(20000);
  std::string stored = lz::Compress(data.data(), data.size());
  bool ok = true;
  for (size_t cut = 0; cut < stored.size(); ++cut) {
    Expanded(stored.substr(0, cut), data.size(), &ok);
    ASSERT_FALSE(ok) << cut;
  }
  Expanded(stored, data.size() - 1, &ok);
  EXPECT_FALSE(ok);
  Expanded(stored, data.size() + 1, &ok);
  EXPECT_FALSE(ok);
  // Token 0x14 is one literal, then a match of 4 + 4 bytes. With one byte out, distance 0 points
  // at nothing written yet and distance 5 before the start. The pieces are separate because \x14a
  // would read as one longer hex escape.
  const std::string distance_zero = std::string("\x14", 1) + "a" + std::string("\0\0", 2) + "x";
  const std::string before_start = std::string("\x14", 1) + "a" + std::string("\x05\0", 2) + "x";
  Expanded(distance_zero, 1 + 8 + 1, &ok);
  EXPECT_FALSE(ok);
  Expanded(before_start, 1 + 8 + 1, &ok);
  EXPECT_FALSE(ok);
  std::mt19937 random(5);
  for (int i = 0; i < 2000; ++i) {
    std::string damaged = stored;
    // The mask is 1 to 255, never 0, so the byte does change. A changed literal can still expand
    // to the right size, so neither answer is demanded.
    damaged[random() % damaged.size()] ^= static_cast<char>(1 + random() % 255);
    Expanded(damaged, data.size(), &ok);  // either answer; no fault
  }
}
