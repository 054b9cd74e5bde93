#include "child_tokenize.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace packer {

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

TEST(ChildTokenizeTest, AFailedTokenizerSaysWhy) {
  // The tokenizer command gets the heap offset and the program's name as
  // two more arguments ($1 and $2 of the shell's script).
  struct Case {
    std::vector<std::string> command;
    std::string failure;
  } cases[] = {
      {{"/nonexistent/qemu-arm", "rxtokenize"},
       "cannot run /nonexistent/qemu-arm: No such file or directory"},
      {{"/bin/sh", "-c",
        "echo 'qemu-arm: Unable to reserve 0xfffff000 bytes (Cannot allocate memory)' >&2; exit 1",
        "sh"},
       "the tokenizer process failed (status 1): qemu-arm: Unable to reserve 0xfffff000 bytes "
       "(Cannot allocate memory)"},
      {{"/bin/sh", "-c", "printf 'first\\nsecond\\nthird\\n\\n' >&2; exit 126", "sh"},
       "the tokenizer process failed (status 126): second; third"},
      {{"/bin/sh", "-c", "exit 3", "sh"}, "the tokenizer process failed (status 3)"},
      // Status 0, but no image: no message to give, and none made up.
      {{"/bin/sh", "-c", "exec cat >/dev/null", "sh"},
       "the tokenizer process failed (status 0)"},
  };
  for (const Case& c : cases) {
    TokenizerRun run;
    run.source = "say 1\n";
    RunTokenizers("one.rex", &run, 1, poll, c.command);
    EXPECT_EQ(run.failure, c.failure) << c.command.back();
    EXPECT_EQ(run.messages, "");
  }
}

}  // namespace packer
