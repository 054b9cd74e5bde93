#include "read_ahead.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace rexxutil {

ReadAhead::ReadAhead(int fd, size_t block_size, size_t blocks) : fd_(fd) {
  struct stat status;
  bool ahead = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && blocks > 1;
  slots_.resize(ahead ? blocks : 1);
  for (Slot& slot : slots_) slot.data.resize(block_size);
  if (!ahead) return;
  // Signals stay with the interpreter's thread.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  ahead_ = pthread_create(&thread_, nullptr, &ReadAhead::Run, this) == 0;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (!ahead_) slots_.resize(1);  // no thread to be had: read when asked
}

ReadAhead::~ReadAhead() {
  if (ahead_) {
    pthread_mutex_lock(&mutex_);
    stop_ = true;
    pthread_cond_broadcast(&changed_);
    pthread_mutex_unlock(&mutex_);
    pthread_join(thread_, nullptr);
  }
  pthread_cond_destroy(&changed_);
  pthread_mutex_destroy(&mutex_);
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
  for (size_t next = 0;; ++next) {
    pthread_mutex_lock(&reader->mutex_);
    while (!reader->stop_ && next >= reader->released_ + reader->slots_.size())
      pthread_cond_wait(&reader->changed_, &reader->mutex_);
    bool stop = reader->stop_;
    pthread_mutex_unlock(&reader->mutex_);
    if (stop) return nullptr;
    Slot& slot = reader->slots_[next % reader->slots_.size()];
    ReadInto(reader->fd_, &slot);
    pthread_mutex_lock(&reader->mutex_);
    reader->read_ = next + 1;
    pthread_cond_broadcast(&reader->changed_);
    pthread_mutex_unlock(&reader->mutex_);
    if (slot.size <= 0) return nullptr;
  }
}

ReadAhead::Block ReadAhead::Next() {
  if (!ahead_) {
    if (!given_ || slots_[0].size > 0) ReadInto(fd_, &slots_[0]);  // nothing after the end
    given_ = true;
    errno = slots_[0].error;
    return {slots_[0].data.data(), slots_[0].size};
  }
  pthread_mutex_lock(&mutex_);
  if (given_ && slots_[released_ % slots_.size()].size > 0) {
    ++released_;  // done with the last one
    pthread_cond_broadcast(&changed_);
  }
  while (read_ <= released_) pthread_cond_wait(&changed_, &mutex_);
  given_ = true;
  const Slot& slot = slots_[released_ % slots_.size()];
  pthread_mutex_unlock(&mutex_);
  errno = slot.error;
  return {slot.data.data(), slot.size};
}

}  // namespace rexxutil
