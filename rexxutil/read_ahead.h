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
  // Reads |fd| from where it stands. Only a regular file of eight blocks
  // or more is read ahead (a read of it always returns), and its blocks are
  // kept for the next such file; a smaller one, a pipe or a device is read
  // when asked (a file that tells no size, in blocks of up to 64 KB).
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
  // The two sides hand the slots over through two pipes, a byte a slot:
  // |filled_| from the thread when it has read one, |free_| from the
  // reader when it is done with one (closed: stop).
  int filled_[2] = {-1, -1};
  int free_[2] = {-1, -1};
  size_t next_ = 0;  // the slot the reader gets next
  bool given_ = false;  // the reader holds slot |next_ - 1|
  bool ahead_ = false;  // the thread runs
  pthread_t thread_;
};

}  // namespace rexxutil

#endif  // TEMPUS_REXXUTIL_READ_AHEAD_H_
