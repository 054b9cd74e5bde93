// A file read block after block a few blocks ahead of its reader, on a
// thread of its own, so that copying a large file out of the system's
// cache goes on while the reader searches the block before.
#ifndef TEMPUS_REXXUTIL_READ_AHEAD_H_
#define TEMPUS_REXXUTIL_READ_AHEAD_H_

#include <pthread.h>
#include <sys/types.h>

#include <vector>

namespace rexxutil {

class ReadAhead {
 public:
  // Reads |fd| from where it stands. Only a regular file is read ahead (a
  // read of it always returns); a pipe or a device is read when asked.
  ReadAhead(int fd, size_t block_size, size_t blocks);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  struct Block {
    const char* data;
    ssize_t size;  // 0 at the end of the file, -1 on a read error (errno set)
  };
  // The next block, good until the next call.
  Block Next();

 private:
  struct Slot {
    std::vector<char> data;
    ssize_t size = 0;
    int error = 0;
  };
  static void ReadInto(int fd, Slot* slot);
  static void* Run(void* self);

  int fd_;
  std::vector<Slot> slots_;
  pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t changed_ = PTHREAD_COND_INITIALIZER;
  size_t read_ = 0;      // blocks the thread has read
  size_t released_ = 0;  // blocks the reader is done with
  bool given_ = false;   // the reader holds block |released_|
  bool stop_ = false;
  bool ahead_ = false;  // the thread runs
  pthread_t thread_;
};

}  // namespace rexxutil

#endif  // TEMPUS_REXXUTIL_READ_AHEAD_H_
