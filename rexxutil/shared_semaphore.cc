/*
 * Gives callers a mapped SemaphoreState, backed by a named shared-memory object or, for an empty
 * name, by anonymous memory. OpenState locks the object's descriptor, then sizes and fills a new
 * object or joins one already filled, trying again while it finds neither. The descriptor it hands
 * back stays open, because CloseState takes the same lock through it and tells a named state from
 * an unnamed one by it. The users field, changed under that lock, decides when the name is
 * removed.
 */
#include "shared_semaphore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "text.h"

namespace rexxutil {

namespace {

constexpr uint32_t kReady = 0x52585531;  // "RXU1"

// The object's name: the semaphore's name in upper case, in hex, or a hash
// of it when that would not fit a file name.
std::string ObjectName(const std::string& kind, const std::string& name) {
  std::string upper = Upper(name), hex;
  char digits[17];
  // 100 bytes become 200 hex digits, which with the prefix and kind still fit the 255 bytes a
  // Linux file name may have.
  if (upper.size() <= 100) {
    for (unsigned char c : upper) {
      std::snprintf(digits, sizeof digits, "%02x", c);
      hex += digits;
    }
  } else {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : upper) hash = (hash ^ c) * 1099511628211ull;
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    // The letter h is no hex digit, so a hashed name never equals a spelled-out one.
    hex = std::string("h") + digits + std::to_string(upper.size());
  }
  return "/tempus-rexxutil-" + kind + "-" + hex;
}

SemaphoreState* Map(int fd) {
  void* memory = mmap(nullptr, sizeof(SemaphoreState), PROT_READ | PROT_WRITE,
                      fd < 0 ? MAP_SHARED | MAP_ANONYMOUS : MAP_SHARED, fd, 0);
  return memory == MAP_FAILED ? nullptr : static_cast<SemaphoreState*>(memory);
}

void Fill(SemaphoreState* state, bool manual_reset) {
  state->manual_reset = manual_reset;
  __atomic_store_n(&state->users, 1, __ATOMIC_SEQ_CST);
  // Stored last, with release order: whoever loads kReady with acquire order also sees the fields
  // set above.
  __atomic_store_n(&state->ready, kReady, __ATOMIC_RELEASE);
}

// Holds the object's lock, going on through signals.
void Lock(int fd, int operation) {
  while (flock(fd, operation) != 0 && errno == EINTR) {
  }
}

}  // namespace

SemaphoreState* OpenState(const std::string& kind, const std::string& name, bool create,
                          bool manual_reset, bool* shared, int* fd) {
  *shared = false;
  *fd = -1;
  if (name.empty()) {
    if (!create) return nullptr;
    SemaphoreState* state = Map(-1);
    if (state) Fill(state, manual_reset);
    return state;
  }
  std::string object = ObjectName(kind, name);
  struct timespec pause = {0, 2000000};
  // 500 tries with 2 ms pauses give up after about a second.
  for (int tries = 0; tries < 500; ++tries) {
    int object_fd = shm_open(object.c_str(), O_RDWR | (create ? O_CREAT : 0), 0600);
    // A missing name opened without create ends here at once, with no retries.
    if (object_fd < 0) return nullptr;
    Lock(object_fd, LOCK_EX);
    struct stat info;
    SemaphoreState* state = nullptr;
    // Size 0 means nobody has sized the object yet; the lock lets just one opener find it so and
    // fill it.
    bool fresh = fstat(object_fd, &info) == 0 && info.st_size == 0;
    if (fresh && create && ftruncate(object_fd, sizeof(SemaphoreState)) == 0) {
      state = Map(object_fd);
      if (state) Fill(state, manual_reset);
    } else if (!fresh && static_cast<size_t>(info.st_size) >= sizeof(SemaphoreState)) {
      state = Map(object_fd);
      // A count of 0: the last user closed it and removed the name.
      if (state && (__atomic_load_n(&state->ready, __ATOMIC_ACQUIRE) != kReady ||
                    __atomic_load_n(&state->users, __ATOMIC_SEQ_CST) == 0)) {
        munmap(state, sizeof *state);
        state = nullptr;
      } else if (state) {
        __atomic_add_fetch(&state->users, 1, __ATOMIC_SEQ_CST);
      }
    }
    Lock(object_fd, LOCK_UN);
    if (state) {
      *shared = true;
      *fd = object_fd;
      return state;
    }
    close(object_fd);
    // Not made yet by the process that is making it, or gone: look again.
    nanosleep(&pause, nullptr);
  }
  return nullptr;
}

void CloseState(SemaphoreState* state, const std::string& kind, const std::string& name, int fd) {
  if (fd < 0) {
    munmap(state, sizeof *state);
    return;
  }
  Lock(fd, LOCK_EX);
  // Tested under the lock, so no opener can join between the test and the unlink.
  if (__atomic_load_n(&state->users, __ATOMIC_SEQ_CST) == 1) shm_unlink(ObjectName(kind, name).c_str());
  __atomic_sub_fetch(&state->users, 1, __ATOMIC_SEQ_CST);
  Lock(fd, LOCK_UN);
  munmap(state, sizeof *state);
  close(fd);
}

}  // namespace rexxutil
