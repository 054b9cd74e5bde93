#include "source.h"

#include <gtest/gtest.h>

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
  };
  for (const Case& c : cases) EXPECT_EQ(CallsSourceline(c.source), c.calls) << c.source;
}
