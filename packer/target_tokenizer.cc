// rxtokenize: the tokenizer of one target machine, for a packer that runs
// on a machine whose interpreter writes another image layout. The packer
// runs it under qemu-user, twice, as it forks its own tokenizer:
//   rxtokenize HEAP_OFFSET PROGRAM_NAME  < source  > record and image
// The interpreter's messages go to standard error.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "child_tokenize.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: rxtokenize HEAP_OFFSET PROGRAM_NAME < SOURCE\n", stderr);
    return 2;
  }
  std::string source;
  char buffer[1 << 16];
  for (ssize_t n; (n = read(STDIN_FILENO, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno != EINTR) packer::ReportAndExit(-1, "cannot read the program");
    if (n < 0) continue;
    source.append(buffer, static_cast<size_t>(n));
  }
  packer::TokenizeAndSend(source, std::strtoull(argv[1], nullptr, 10), argv[2], STDOUT_FILENO);
}
