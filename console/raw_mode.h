// Reading keys one at a time at a terminal. While a RawMode lives, the
// terminal on standard input delivers each key as it is typed; when it
// ends, and also when a signal ends the program first, the terminal is
// put back as it was found.
#ifndef TEMPUS_CONSOLE_RAW_MODE_H_
#define TEMPUS_CONSOLE_RAW_MODE_H_

#include <cstddef>

namespace console {

class RawMode {
 public:
  // Takes effect only when standard input is a terminal; |echo| keeps the
  // keys shown as they are typed.
  explicit RawMode(bool echo);
  ~RawMode();
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  bool active() const { return active_; }

 private:
  bool active_ = false;
};

// One byte from standard input, waiting at most |timeout_ms| (forever when
// negative); -1 at end of input, on an error or when the time ran out.
int ReadByte(int timeout_ms = -1);

// Drops what has been typed and not yet read.
void DiscardTypeAhead();

// All of |text| to |fd|, across short writes and interruptions.
void WriteAll(int fd, const char* text, size_t length);
void WriteAll(int fd, const char* text);

}  // namespace console

#endif  // TEMPUS_CONSOLE_RAW_MODE_H_
