// The running program's current queue (the one RXQUEUE('GET') names),
// behind an interface so that the CMD environment can be tested alone.
#ifndef TEMPUS_LAUNCHER_PROGRAM_QUEUE_H_
#define TEMPUS_LAUNCHER_PROGRAM_QUEUE_H_

#include <string>

namespace launcher {

class ProgramQueue {
 public:
  virtual ~ProgramQueue() = default;
  // Adds a line at the end (QUEUE) or, with |lifo|, on top (PUSH).
  virtual void Add(const char* line, size_t size, bool lifo) = 0;
  // Takes the line that PULL would take; false when the queue is empty.
  virtual bool Pull(std::string* line) = 0;
};

// The interpreter's queue. Only valid while a program runs (inside a host
// command). Lines go straight onto the current queue (interp/queue_lines.h:
// the queue interface would look the queue up by name for each one); they
// are pulled through the interface, which names the queue at every call,
// so the name is read once for all the lines of one command.
class InterpreterQueue : public ProgramQueue {
 public:
  InterpreterQueue();
  void Add(const char* line, size_t size, bool lifo) override;
  bool Pull(std::string* line) override;

 private:
  std::string name_;
};

}  // namespace launcher

#endif  // TEMPUS_LAUNCHER_PROGRAM_QUEUE_H_
