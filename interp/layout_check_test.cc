/*
 * Passes only on an empty difference list; otherwise the failure prints the list.
 */
#include "layout_check.h"

#include <gtest/gtest.h>

namespace {

TEST(LayoutCheck, TheLinkedInterpreterIsTheVerifiedBuild) {
  EXPECT_EQ(interp::LayoutDifferences(), "");
}

}  // namespace
