// Runs the interpreter's tokenizer in forked child processes, so that its
// state, its signal handlers and its crashes stay out of rxpack, each child
// on a private heap (tokenizer_heap.h) at a base of rxpack's choosing.
#ifndef TEMPUS_PACKER_CHILD_TOKENIZE_H_
#define TEMPUS_PACKER_CHILD_TOKENIZE_H_

#include <poll.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace packer {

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
// results. The interpreter gets the program's name |program_name|. With a
// |command| (another machine's tokenizer under its emulator), each child
// runs that command with the heap offset and the name as two more
// arguments and the source on its standard input, in place of this
// program's interpreter.
void RunTokenizers(const std::string& program_name, TokenizerRun* runs, int count,
                   PollFunction poll_pipes = poll,
                   const std::vector<std::string>& command = {});

// What a child does: tokenizes |source| on a private heap |heap_offset|
// bytes above its natural place and writes the record and the image to
// |out|, then ends the process. A tokenizer for another machine is this
// call (target_tokenizer.cc). What fails is said as ReportAndExit says it.
[[noreturn]] void TokenizeAndSend(const std::string& source, size_t heap_offset,
                                  const std::string& program_name, int out, int report = -1);

// Ends a tokenizer child that cannot go on with kChildFailed, saying why:
// |what|, then |error|'s text unless it is 0, written to |report| (the
// pipe that RunTokenizers reads), or with report -1 (a tokenizer run as a
// program of its own) as a line on standard error, which RunTokenizers
// passes on when the process fails.
constexpr int kChildFailed = 126;
[[noreturn]] void ReportAndExit(int report, const std::string& what, int error = errno);

}  // namespace packer

#endif  // TEMPUS_PACKER_CHILD_TOKENIZE_H_
