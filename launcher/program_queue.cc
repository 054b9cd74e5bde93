#include "program_queue.h"

#define INCL_RXQUEUE
#define INCL_RXSHV
#include <rexxsaa.h>

#include "queue_lines.h"

namespace launcher {

namespace {

// The name of the queue that the program uses now.
std::string CurrentQueueName() {
  static char kName[] = "QUENAME";
  SHVBLOCK request{};
  request.shvcode = RXSHV_PRIV;
  request.shvname.strptr = kName;
  // The length leaves out the terminating null: 8 - 1 = 7.
  request.shvname.strlength = sizeof kName - 1;
  request.shvnamelen = request.shvname.strlength;
  // Falls back to SESSION, the default queue, when no name can be had.
  if (RexxVariablePool(&request) != RXSHV_OK || !request.shvvalue.strptr) return "SESSION";
  std::string name(request.shvvalue.strptr, request.shvvalue.strlength);
  RexxFreeMemory(request.shvvalue.strptr);
  return name;
}

}  // namespace

InterpreterQueue::InterpreterQueue() : name_(CurrentQueueName()) {}

void InterpreterQueue::Add(const char* line, size_t size, bool lifo) {
  interp::QueueLine(line, size, lifo);
}

bool InterpreterQueue::Pull(std::string* line) {
  // Starts without a buffer, so the interpreter allocates the line; Pull copies it by length, then
  // frees it.
  RXSTRING entry{0, nullptr};
  DATETIME stamp;
  if (RexxPullQueue(const_cast<char*>(name_.c_str()), &entry, &stamp, RXQUEUE_NOWAIT) !=
      RXQUEUE_OK)
    return false;
  line->assign(entry.strptr ? entry.strptr : "", entry.strlength);
  if (entry.strptr) RexxFreeMemory(entry.strptr);
  return true;
}

}  // namespace launcher
