// Event and mutex semaphores. They belong to the process that made them:
// a name finds a semaphore this program created under it. A REXX program
// runs on one thread, so a mutex is always free to its one owner, and
// nothing can post an event while the program waits on it: a wait with a
// timeout sleeps it out and answers "timed out", one without answers that
// at once rather than hang forever.
#include <time.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "call.h"
#include "family.h"
#include "numbers.h"

namespace rexxutil {

namespace {

constexpr int kOk = 0;
constexpr int kInvalidHandle = 6;
constexpr int kTimeout = 121;
constexpr int kNotOwner = 288;
constexpr int kBusy = 301;
constexpr long kForever = -1;  // the timeout that waits indefinitely

enum class Kind { kEvent, kMutex };

struct Semaphore {
  Kind kind;
  std::string name;
  bool manual_reset = false;
  bool posted = false;
  unsigned long requests = 0;  // a mutex's nested requests by its owner
  unsigned long opens = 1;
};

std::map<uint32_t, Semaphore>& Table() {
  static std::map<uint32_t, Semaphore> table;
  return table;
}

// A handle is the semaphore's number as four bytes, as regutil gives it.
std::string Handle(uint32_t id) { return std::string(reinterpret_cast<char*>(&id), sizeof id); }

Semaphore* Find(const std::string& handle, Kind kind) {
  if (handle.size() != sizeof(uint32_t)) return nullptr;
  uint32_t id;
  std::memcpy(&id, handle.data(), sizeof id);
  auto found = Table().find(id);
  return found == Table().end() || found->second.kind != kind ? nullptr : &found->second;
}

std::string Open(Kind kind, const std::string& name) {
  for (auto& [id, semaphore] : Table())
    if (semaphore.kind == kind && !name.empty() && semaphore.name == name) {
      ++semaphore.opens;
      return Handle(id);
    }
  return "";
}

std::string Create(Kind kind, const std::string& name, bool manual_reset) {
  std::string existing = Open(kind, name);
  if (!existing.empty()) return existing;
  static uint32_t next_id = 1;
  Semaphore semaphore{kind, name};
  semaphore.manual_reset = manual_reset;
  Table().emplace(next_id, semaphore);
  return Handle(next_id++);
}

// An optional timeout in milliseconds: a whole number, or -1 for none.
bool ParseTimeout(ULONG argc, PRXSTRING argv, ULONG i, long* timeout) {
  *timeout = kForever;
  return !HasArg(argc, argv, i) || ParseWhole(Arg(argc, argv, i), -1, 2147483647L, timeout);
}

void SleepMilliseconds(long milliseconds) {
  struct timespec left = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  nanosleep(&left, nullptr);
}

APIRET Answer(PRXSTRING result, int code) { return SetResult(result, std::to_string(code)); }

APIRET APIENTRY SysCreateEventSem(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc > 2) return kIncorrectCall;
  std::string reset = Arg(argc, argv, 1);
  return SetResult(result, Create(Kind::kEvent, Arg(argc, argv, 0), !reset.empty() && reset != "0"));
}

APIRET APIENTRY SysCreateMutexSem(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc > 1) return kIncorrectCall;
  return SetResult(result, Create(Kind::kMutex, Arg(argc, argv, 0), false));
}

template <Kind kKind>
APIRET APIENTRY SysOpenSem(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc != 1 || !HasArg(argc, argv, 0)) return kIncorrectCall;
  return SetResult(result, Open(kKind, Arg(argc, argv, 0)));
}

template <Kind kKind>
APIRET APIENTRY SysCloseSem(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc != 1 || !HasArg(argc, argv, 0)) return kIncorrectCall;
  Semaphore* semaphore = Find(Arg(argc, argv, 0), kKind);
  if (!semaphore) return Answer(result, kInvalidHandle);
  if (semaphore->requests > 0) return Answer(result, kBusy);
  if (--semaphore->opens == 0) {
    uint32_t id;
    std::memcpy(&id, argv[0].strptr, sizeof id);
    Table().erase(id);
  }
  return Answer(result, kOk);
}

// Post, reset and pulse: what each does to the event's state.
enum class Change { kPost, kReset, kPulse };

template <Change kChange>
APIRET APIENTRY SysChangeEventSem(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc != 1 || !HasArg(argc, argv, 0)) return kIncorrectCall;
  Semaphore* event = Find(Arg(argc, argv, 0), Kind::kEvent);
  if (!event) return Answer(result, kInvalidHandle);
  // A pulse releases whoever waits now, and no one can be waiting.
  event->posted = kChange == Change::kPost;
  return Answer(result, kOk);
}

APIRET APIENTRY SysWaitEventSem(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  long timeout;
  if (argc < 1 || argc > 2 || !HasArg(argc, argv, 0) || !ParseTimeout(argc, argv, 1, &timeout))
    return kIncorrectCall;
  Semaphore* event = Find(Arg(argc, argv, 0), Kind::kEvent);
  if (!event) return Answer(result, kInvalidHandle);
  if (event->posted) {
    if (!event->manual_reset) event->posted = false;
    return Answer(result, kOk);
  }
  if (timeout > 0) SleepMilliseconds(timeout);
  return Answer(result, kTimeout);
}

APIRET APIENTRY SysRequestMutexSem(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  long timeout;
  if (argc < 1 || argc > 2 || !HasArg(argc, argv, 0) || !ParseTimeout(argc, argv, 1, &timeout))
    return kIncorrectCall;
  Semaphore* mutex = Find(Arg(argc, argv, 0), Kind::kMutex);
  if (!mutex) return Answer(result, kInvalidHandle);
  ++mutex->requests;
  return Answer(result, kOk);
}

APIRET APIENTRY SysReleaseMutexSem(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  if (argc != 1 || !HasArg(argc, argv, 0)) return kIncorrectCall;
  Semaphore* mutex = Find(Arg(argc, argv, 0), Kind::kMutex);
  if (!mutex) return Answer(result, kInvalidHandle);
  if (mutex->requests == 0) return Answer(result, kNotOwner);
  --mutex->requests;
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
