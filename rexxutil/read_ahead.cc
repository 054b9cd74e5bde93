#include "read_ahead.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace rexxutil {

namespace {

// One byte through |fd|: false when the other side has closed it.
bool Pass(int fd) {
  char byte = 0;
  ssize_t n;
  do n = write(fd, &byte, 1);
  while (n < 0 && errno == EINTR);
  return n == 1;
}

bool Await(int fd) {
  char byte;
  ssize_t n;
  do n = read(fd, &byte, 1);
  while (n < 0 && errno == EINTR);
  return n == 1;
}

// The blocks of the last file read ahead, kept for the next: a program
// that searches large files one after another then has the system map them
// once, not at each file (which cost more than reading ahead saved).
std::vector<std::vector<char>>& KeptBlocks() {
  static std::vector<std::vector<char>> kept;
  return kept;
}

}  // namespace

ReadAhead::ReadAhead(int fd, size_t block_size, size_t blocks) : fd_(fd) {
  struct stat status;
  bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  // A file under eight blocks is read when asked: starting the thread and
  // its pipes costs more than reading ahead saves on it (measured with 1 MB
  // blocks: 4 MB files 14 percent slower, 16 MB ones 12 percent faster). A
  // smaller one goes into a buffer of its size (one more byte sees its end);
  // one that tells no size (a file of /proc, whose size is 0 whatever it
  // holds) into one of 64 KB, as much as such a file gives a read.
  size_t size = regular ? static_cast<size_t>(status.st_size) : 0;
  bool large = regular && blocks > 1 && size / block_size >= 8;
  if (regular && !large && size < block_size)
    block_size = size ? size + 1 : std::min<size_t>(block_size, 1 << 16);
  if (large && pipe2(filled_, O_CLOEXEC) == 0 && pipe2(free_, O_CLOEXEC) == 0) {
    slots_.resize(blocks);
    for (Slot& slot : slots_) {
      std::vector<std::vector<char>>& kept = KeptBlocks();
      if (!kept.empty()) {
        slot.data.swap(kept.back());
        kept.pop_back();
      }
      slot.data.resize(block_size);
    }
    // Signals stay with the interpreter's thread.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    ahead_ = pthread_create(&thread_, nullptr, &ReadAhead::Run, this) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  if (ahead_) {
    for (size_t i = 0; i < blocks; ++i) Pass(free_[1]);  // every slot free (a pipe holds them)
    return;
  }
  for (int end : {filled_[0], filled_[1], free_[0], free_[1]})
    if (end >= 0) close(end);
  slots_.assign(1, Slot());  // read when asked
  slots_[0].data.resize(block_size);
}

ReadAhead::~ReadAhead() {
  if (!ahead_) return;
  close(free_[1]);  // the thread stops at its next wait
  pthread_join(thread_, nullptr);
  close(free_[0]);
  close(filled_[0]);
  close(filled_[1]);
  for (Slot& slot : slots_) KeptBlocks().push_back(std::move(slot.data));
}

void ReadAhead::ReadInto(int fd, Slot* slot) {
  ssize_t n;
  do n = read(fd, slot->data.data(), slot->data.size());
  while (n < 0 && errno == EINTR);
  slot->size = n;
  slot->error = n < 0 ? errno : 0;
}

void* ReadAhead::Run(void* self) {
  ReadAhead* reader = static_cast<ReadAhead*>(self);
  for (size_t next = 0; Await(reader->free_[0]); ++next) {
    Slot& slot = reader->slots_[next % reader->slots_.size()];
    ReadInto(reader->fd_, &slot);
    Pass(reader->filled_[1]);
    if (slot.size <= 0) break;
  }
  return nullptr;
}

ReadAhead::Block ReadAhead::Next() {
  Slot* slot = &slots_[0];
  if (ahead_) {
    if (given_) {
      Slot& last = slots_[(next_ - 1) % slots_.size()];
      if (last.size <= 0) {  // nothing after the end
        errno = last.error;
        return {last.data.data(), last.size};
      }
      Pass(free_[1]);
    }
    Await(filled_[0]);
    slot = &slots_[next_++ % slots_.size()];
  } else if (!given_ || slot->size > 0) {  // nothing after the end
    ReadInto(fd_, slot);
  }
  given_ = true;
  errno = slot->error;
  return {slot->data.data(), slot->size};
}

}  // namespace rexxutil
