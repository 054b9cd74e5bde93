// Runs the interpreter's tokenizer in forked child processes, so that its
// state, its signal handlers and its crashes stay out of rxpack, each child
// on a private heap (tokenizer_heap.h) at a base of rxpack's choosing.
#ifndef TEMPUS_PACKER_CHILD_TOKENIZE_H_
#define TEMPUS_PACKER_CHILD_TOKENIZE_H_

#include <poll.h>

#include <cstdint>
#include <string>

struct TokenizerRun {
  // What to tokenize, and how far above the heap's natural place to put it.
  std::string source;
  size_t heap_offset = 0;

  // What came back. |crash_signal| is the signal that ended the child, 0 if
  // it ran to its end; |failure| says what went wrong outside the
  // interpreter (no heap, a lost child), "" otherwise.
  int status = 0;
  std::string image;
  std::string messages;  // what the interpreter wrote on standard error
  uint64_t heap_base = 0, heap_used = 0;
  int crash_signal = 0;
  std::string failure;
};

// How the children's pipes are watched: poll(2), or a stand-in in tests.
using PollFunction = int (*)(pollfd* fds, nfds_t count, int timeout);

// Runs |runs| tokenizers at once, each in its own child, and fills in the
// results. The interpreter gets the program's name |program_name|.
void RunTokenizers(const std::string& program_name, TokenizerRun* runs, int count,
                   PollFunction poll_pipes = poll);

#endif  // TEMPUS_PACKER_CHILD_TOKENIZE_H_
