#include "child_tokenize.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

int FailingPoll(pollfd*, nfds_t, int) {
  errno = EIO;
  return -1;
}

}  // namespace

TEST(ChildTokenizeTest, APollErrorEndsTheChildrenInsteadOfWaitingOnThem) {
  // An image far larger than a pipe holds: a child left alone would block
  // in its write for ever.
  std::string source;
  for (int i = 0; i < 20000; ++i) source += "say 'a line of a program' 1\n";
  TokenizerRun runs[2];
  runs[0].source = runs[1].source = source;
  runs[1].heap_offset = 0x303030;
  RunTokenizers("big.rex", runs, 2, FailingPoll);
  for (const TokenizerRun& run : runs) {
    EXPECT_EQ(run.failure, "cannot wait for the tokenizer: Input/output error");
    EXPECT_TRUE(run.image.empty());
  }
}
