#include "queue_lines.h"

#include "internals.h"

extern "C" {
// stack.c: a line onto the named queue, or with no name onto the current
// one, which is what the program's QUEUE and PUSH do; the queue keeps the
// string.
int __regina_stack_fifo(interp::Tsd* tsd, interp::Streng* line, const interp::Streng* queue);
int __regina_stack_lifo(interp::Tsd* tsd, interp::Streng* line, const interp::Streng* queue);
}

namespace interp {

bool QueueLine(const char* line, size_t size, bool lifo) {
  auto tsd = reinterpret_cast<Tsd*>(__regina_tsd);
  Streng* string = NewString(tsd, line, size);
  int rc = lifo ? __regina_stack_lifo(tsd, string, nullptr)
                : __regina_stack_fifo(tsd, string, nullptr);
  return rc == 0;
}

}  // namespace interp
