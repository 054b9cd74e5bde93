// Lines added to the running program's current queue without the queue
// interface's look-up: RexxAddQueue copies the queue's name and searches
// every queue for it again for each line, more than the line itself costs.
#ifndef TEMPUS_INTERP_QUEUE_LINES_H_
#define TEMPUS_INTERP_QUEUE_LINES_H_

#include <cstddef>

namespace interp {

// Adds |size| bytes at |line| to the queue that the running program uses
// now (RXQUEUE('GET')), as QUEUE does, or as PUSH does with |lifo|. Only
// while a program runs. False when the interpreter refused the line.
bool QueueLine(const char* line, size_t size, bool lifo);

}  // namespace interp

#endif  // TEMPUS_INTERP_QUEUE_LINES_H_
