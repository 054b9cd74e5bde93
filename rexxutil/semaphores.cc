// Event and mutex semaphores. A named one is shared with every process of
// the same user that opens the name (shared_semaphore.h); an unnamed one
// belongs to this program. Waiting polls the state every few milliseconds
// and ends early, answering 95, when a signal arrives (Ctrl-C then halts
// the program as usual). A REXX program has one thread, so nothing can
// post an unnamed event while the program waits on it: such a wait sleeps
// out its timeout, and one without a timeout answers "timed out" at once
// rather than hang for ever.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "call.h"
#include "family.h"
#include "numbers.h"
#include "shared_semaphore.h"
#include "text.h"

namespace rexxutil {

namespace {

constexpr int kOk = 0;
constexpr int kInvalidHandle = 6;
constexpr int kInterrupted = 95;
constexpr int kOwnerDied = 105;
constexpr int kTimeout = 121;
constexpr int kNotOwner = 288;
constexpr int kBusy = 301;
constexpr long kForever = -1;  // the timeout that waits indefinitely
constexpr long kPollMs = 10;

enum class Kind { kEvent, kMutex };

const char* KindName(Kind kind) { return kind == Kind::kEvent ? "event" : "mutex"; }

// This process's hold on one semaphore.
struct Hold {
  Kind kind;
  std::string name;  // upper case; empty for an unnamed one
  SemaphoreState* state;
  bool shared;
  int fd;  // the shared object's, or -1
  unsigned long opens = 1;
  unsigned long requests = 0;  // a mutex's nested requests by this process
};

// Never destroyed: CloseAll reads it at exit.
std::map<uint32_t, Hold>& Table() {
  static auto* table = new std::map<uint32_t, Hold>;
  return *table;
}

// Lets go of everything still open when the program ends, so that names
// do not outlive it and no mutex stays owned.
void CloseAll() {
  for (auto& [id, hold] : Table()) {
    if (hold.requests > 0) __atomic_store_n(&hold.state->owner, 0, __ATOMIC_SEQ_CST);
    CloseState(hold.state, KindName(hold.kind), hold.name, hold.fd);
  }
  Table().clear();
}

// A handle is the semaphore's number as four bytes.
std::string Handle(uint32_t id) { return std::string(reinterpret_cast<char*>(&id), sizeof id); }

Hold* Find(const std::string& handle, Kind kind, uint32_t* id = nullptr) {
  if (handle.size() != sizeof(uint32_t)) return nullptr;
  uint32_t number;
  std::memcpy(&number, handle.data(), sizeof number);
  auto found = Table().find(number);
  if (found == Table().end() || found->second.kind != kind) return nullptr;
  if (id) *id = number;
  return &found->second;
}

std::string Add(Hold hold) {
  static uint32_t next_id = 1;
  static bool cleanup = std::atexit(CloseAll) == 0;
  (void)cleanup;
  Table().emplace(next_id, hold);
  return Handle(next_id++);
}

std::string Open(Kind kind, const std::string& name, bool create, bool manual_reset) {
  std::string upper = Upper(name);
  if (!upper.empty())
    for (auto& [id, hold] : Table())
      if (hold.kind == kind && hold.name == upper) {
        ++hold.opens;
        return Handle(id);
      }
  bool shared = false;
  int fd = -1;
  SemaphoreState* state = OpenState(KindName(kind), upper, create, manual_reset, &shared, &fd);
  if (!state && create && !upper.empty())  // no shared memory here: this program's own
    state = OpenState(KindName(kind), "", true, manual_reset, &shared, &fd);
  if (!state) return "";
  return Add(Hold{kind, shared ? upper : "", state, shared, fd});
}

// An optional timeout in milliseconds: a whole number, or -1 for none.
bool ParseTimeout(ULONG argc, PRXSTRING argv, ULONG i, long* timeout) {
  *timeout = kForever;
  return !HasArg(argc, argv, i) || ParseWhole(Arg(argc, argv, i), -1, 2147483647L, timeout);
}

// Sleeps a polling step, no longer than what is left of |timeout| after
// |waited|; false when a signal cut it short.
bool Pause(long timeout, long* waited) {
  long step = timeout == kForever ? kPollMs : std::min(kPollMs, timeout - *waited);
  struct timespec left = {0, step * 1000000L};
  *waited += step;
  return nanosleep(&left, nullptr) == 0 || errno != EINTR;
}

APIRET APIENTRY SysCreateEventSem(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc > 2) return kIncorrectCall;
  std::string manual = Arg(argc, argv, 1);
  return SetResult(result, Open(Kind::kEvent, Arg(argc, argv, 0), true,
                                !manual.empty() && manual != "0"));
}

APIRET APIENTRY SysCreateMutexSem(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc > 1) return kIncorrectCall;
  return SetResult(result, Open(Kind::kMutex, Arg(argc, argv, 0), true, false));
}

template <Kind kKind>
APIRET APIENTRY SysOpenSem(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc != 1 || !HasArg(argc, argv, 0)) return kIncorrectCall;
  std::string name = Arg(argc, argv, 0);
  return SetResult(result, name.empty() ? "" : Open(kKind, name, false, false));
}

template <Kind kKind>
APIRET APIENTRY SysCloseSem(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc != 1 || !HasArg(argc, argv, 0)) return kIncorrectCall;
  uint32_t id;
  Hold* hold = Find(Arg(argc, argv, 0), kKind, &id);
  if (!hold) return Answer(result, kInvalidHandle);
  if (hold->requests > 0) return Answer(result, kBusy);
  if (--hold->opens == 0) {
    CloseState(hold->state, KindName(kKind), hold->name, hold->fd);
    Table().erase(id);
  }
  return Answer(result, kOk);
}

enum class Change { kPost, kReset, kPulse };

template <Change kChange>
APIRET APIENTRY SysChangeEventSem(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc != 1 || !HasArg(argc, argv, 0)) return kIncorrectCall;
  Hold* hold = Find(Arg(argc, argv, 0), Kind::kEvent);
  if (!hold) return Answer(result, kInvalidHandle);
  SemaphoreState* state = hold->state;
  if (kChange == Change::kPulse)  // frees whoever waits now, and leaves it reset
    __atomic_add_fetch(&state->pulses, 1, __ATOMIC_SEQ_CST);
  __atomic_store_n(&state->posted, kChange == Change::kPost ? 1 : 0, __ATOMIC_SEQ_CST);
  return Answer(result, kOk);
}

APIRET APIENTRY SysWaitEventSem(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  long timeout;
  if (argc < 1 || argc > 2 || !HasArg(argc, argv, 0) || !ParseTimeout(argc, argv, 1, &timeout))
    return kIncorrectCall;
  Hold* hold = Find(Arg(argc, argv, 0), Kind::kEvent);
  if (!hold) return Answer(result, kInvalidHandle);
  SemaphoreState* state = hold->state;
  uint32_t pulses = __atomic_load_n(&state->pulses, __ATOMIC_SEQ_CST);
  for (long waited = 0;;) {
    uint32_t posted = 1;
    if (state->manual_reset ? __atomic_load_n(&state->posted, __ATOMIC_SEQ_CST) == 1
                            : __atomic_compare_exchange_n(&state->posted, &posted, 0, false,
                                                          __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
      return Answer(result, kOk);
    if (__atomic_load_n(&state->pulses, __ATOMIC_SEQ_CST) != pulses) return Answer(result, kOk);
    if (timeout == kForever ? !hold->shared : waited >= timeout) return Answer(result, kTimeout);
    if (!Pause(timeout, &waited)) return Answer(result, kInterrupted);
  }
}

APIRET APIENTRY SysRequestMutexSem(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  long timeout;
  if (argc < 1 || argc > 2 || !HasArg(argc, argv, 0) || !ParseTimeout(argc, argv, 1, &timeout))
    return kIncorrectCall;
  Hold* hold = Find(Arg(argc, argv, 0), Kind::kMutex);
  if (!hold) return Answer(result, kInvalidHandle);
  SemaphoreState* state = hold->state;
  if (hold->requests > 0) {
    ++hold->requests;
    return Answer(result, kOk);
  }
  int32_t me = getpid();
  for (long waited = 0;;) {
    int32_t owner = 0;
    if (__atomic_compare_exchange_n(&state->owner, &owner, me, false, __ATOMIC_SEQ_CST,
                                    __ATOMIC_SEQ_CST)) {
      hold->requests = 1;
      return Answer(result, kOk);
    }
    if (owner == me) {  // left by an earlier process that had this number
      __atomic_store_n(&state->owner, 0, __ATOMIC_SEQ_CST);
      continue;
    }
    // An owner that ended without releasing it: the mutex passes on.
    if (kill(owner, 0) != 0 && errno == ESRCH &&
        __atomic_compare_exchange_n(&state->owner, &owner, me, false, __ATOMIC_SEQ_CST,
                                    __ATOMIC_SEQ_CST)) {
      hold->requests = 1;
      return Answer(result, kOwnerDied);
    }
    if (timeout != kForever && waited >= timeout) return Answer(result, kTimeout);
    if (!Pause(timeout, &waited)) return Answer(result, kInterrupted);
  }
}

APIRET APIENTRY SysReleaseMutexSem(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc != 1 || !HasArg(argc, argv, 0)) return kIncorrectCall;
  Hold* hold = Find(Arg(argc, argv, 0), Kind::kMutex);
  if (!hold) return Answer(result, kInvalidHandle);
  if (hold->requests == 0) return Answer(result, kNotOwner);
  if (--hold->requests == 0) __atomic_store_n(&hold->state->owner, 0, __ATOMIC_SEQ_CST);
  return Answer(result, kOk);
}

}  // namespace

Family SemaphoreFunctions() {
  return {{"SysCreateEventSem", SysCreateEventSem},
          {"SysOpenEventSem", SysOpenSem<Kind::kEvent>},
          {"SysCloseEventSem", SysCloseSem<Kind::kEvent>},
          {"SysPostEventSem", SysChangeEventSem<Change::kPost>},
          {"SysResetEventSem", SysChangeEventSem<Change::kReset>},
          {"SysPulseEventSem", SysChangeEventSem<Change::kPulse>},
          {"SysWaitEventSem", SysWaitEventSem},
          {"SysCreateMutexSem", SysCreateMutexSem},
          {"SysOpenMutexSem", SysOpenSem<Kind::kMutex>},
          {"SysCloseMutexSem", SysCloseSem<Kind::kMutex>},
          {"SysRequestMutexSem", SysRequestMutexSem},
          {"SysReleaseMutexSem", SysReleaseMutexSem}};
}

}  // namespace rexxutil
