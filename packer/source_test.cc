#include "source.h"

#include <gtest/gtest.h>

namespace packer {

TEST(SourceTest, FindsCallsOfSourceline) {
  struct Case {
    const char* source;
    bool calls;
  } cases[] = {
      {"say sourceline()\n", true},
      {"do i = 1 to SourceLine(); end\n", true},
      {"call sourceline 3\n", true},
      {"x = 1; CALL   SOURCELINE\n", true},
      {"/* sourceline() */ say 'sourceline()'\n", false},
      {"/* outer /* inner */ sourceline() */ nop\n", false},
      {"say \"it's\" 'a''sourceline(' sourceline\n", false},
      {"sourceline = 3; say sourceline\n", false},
      {"say mysourceline(1) sourceline.1\n", false},
      {"", false},
      // A line comment runs to the end of its line: a quote in it opens no string.
      {"say 1 -- it's\nsay sourceline(1)\n", true},
      {"say 3--2 sourceline()\n", false},
      {"say 'a--b' sourceline(1)\n", true},
      {"/* -- it's */ say sourceline()\n", true},
      // A string right before "(" names the routine: only this spelling is the built-in.
      {"say 'SOURCELINE'(1)\n", true},
      {"say \"SOURCELINE\"()\n", true},
      {"say 'sourceline'(1)\n", false},
      {"say 'SOURCELINE' (1)\n", false},
      // Comments between the name and "(", a string after CALL, a CALL continued.
      {"say sourceline/* line */(1)\n", true},
      {"say sourceline/**/ (1)\n", false},
      {"call 'SOURCELINE' 1\n", true},
      {"call , /* on */\n  sourceline 1\n", true},
      {"call foo,\n  sourceline\n", false},
      {"x = 'call'\nsourceline = 1\n", false},
      // INTERPRET may run a call that only a string holds.
      {"interpret 'say sourceline(2)'\n", true},
      {"Interpret 'say' \"SourceLine(\" i ')'\n", true},
      {"interpret 'n = sourceline (1)'\n", false},
      {"x = 'interpret'; say 'sourceline(1)'\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CallsSourceline(c.source), c.calls) << c.source;
}

}  // namespace packer
