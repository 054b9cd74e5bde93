#include "shared_semaphore.h"

#include <fcntl.h>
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
  if (upper.size() <= 100) {
    for (unsigned char c : upper) {
      std::snprintf(digits, sizeof digits, "%02x", c);
      hex += digits;
    }
  } else {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : upper) hash = (hash ^ c) * 1099511628211ull;
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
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
  __atomic_store_n(&state->ready, kReady, __ATOMIC_RELEASE);
}

// Waits briefly for another process that is making the object right now.
bool AwaitReady(int fd, SemaphoreState** state) {
  struct timespec pause = {0, 5000000};
  for (int tries = 0; tries < 200; ++tries) {
    struct stat info;
    if (fstat(fd, &info) == 0 && static_cast<size_t>(info.st_size) >= sizeof(SemaphoreState)) {
      if (!*state) *state = Map(fd);
      if (!*state) return false;
      if (__atomic_load_n(&(*state)->ready, __ATOMIC_ACQUIRE) == kReady) return true;
    }
    nanosleep(&pause, nullptr);
  }
  return false;
}

}  // namespace

SemaphoreState* OpenState(const std::string& kind, const std::string& name, bool create,
                          bool manual_reset, bool* shared) {
  *shared = false;
  if (name.empty()) {
    if (!create) return nullptr;
    SemaphoreState* state = Map(-1);
    if (state) Fill(state, manual_reset);
    return state;
  }
  std::string object = ObjectName(kind, name);
  int fd = create ? shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600) : -1;
  if (fd >= 0) {  // ours to make
    SemaphoreState* state = ftruncate(fd, sizeof(SemaphoreState)) == 0 ? Map(fd) : nullptr;
    close(fd);
    if (!state) {
      shm_unlink(object.c_str());
      return nullptr;
    }
    Fill(state, manual_reset);
    *shared = true;
    return state;
  }
  if (create && errno != EEXIST) return nullptr;
  fd = shm_open(object.c_str(), O_RDWR, 0600);
  if (fd < 0) return nullptr;
  SemaphoreState* state = nullptr;
  bool ready = AwaitReady(fd, &state);
  close(fd);
  if (!ready) {
    if (state) munmap(state, sizeof *state);
    return nullptr;
  }
  __atomic_add_fetch(&state->users, 1, __ATOMIC_SEQ_CST);
  *shared = true;
  return state;
}

void CloseState(SemaphoreState* state, const std::string& kind, const std::string& name) {
  bool last = __atomic_sub_fetch(&state->users, 1, __ATOMIC_SEQ_CST) == 0;
  munmap(state, sizeof *state);
  if (last && !name.empty()) shm_unlink(ObjectName(kind, name).c_str());
}

}  // namespace rexxutil
