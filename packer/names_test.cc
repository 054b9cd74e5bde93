#include "names.h"

#include <gtest/gtest.h>

namespace packer {

TEST(PrintableTest, EscapesWhatATerminalWouldTakeAsControl) {
  const struct {
    std::string name, shown;
  } cases[] = {
      {"greet.rex", "greet.rex"},
      {"caf\xC3\xA9.rex", "caf\xC3\xA9.rex"},            // UTF-8 text stays
      {"a\x1b[2Jb", "a\\x1B[2Jb"},                        // an escape sequence
      {"two\nlines\r\t", "two\\x0Alines\\x0D\\x09"},
      {"del\x7f", "del\\x7F"},
      {"back\\slash", "back\\x5Cslash"},                 // so an escape is never ambiguous
      {"c1\xC2\x9B" "2J", "c1\\xC2\\x9B2J"},              // U+009B, the 8-bit CSI
      {"bad\xFF\xC3", "bad\\xFF\\xC3"},                   // not UTF-8, or cut short
      {"long\xC0\xAF", "long\\xC0\\xAF"},                 // an overlong '/'
      {"sur\xED\xA0\x80", "sur\\xED\\xA0\\x80"},          // a surrogate
      {std::string("nul\0x", 5), "nul\\x00x"},
  };
  for (const auto& c : cases) EXPECT_EQ(Printable(c.name), c.shown) << c.shown;
  EXPECT_EQ(Quoted("out\n"), "'out\\x0A'");
}

}  // namespace packer
