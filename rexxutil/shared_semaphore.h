// A semaphore's state where every process that opens it by name sees it:
// a small shared-memory object, /dev/shm/tempus-rexxutil-..., readable and
// writable by its owner only. An unnamed semaphore lives in memory of this
// process alone. All state changes are atomic operations on the object.
//
// Opening, closing and removing a name are one protocol under an exclusive
// lock on the object: the opener that makes the object fills it in before
// it lets go of the lock; the last to close removes the name and only then
// sets the count of users to 0, all under the lock. An opener that finds a
// count of 0 holds an object whose name is gone, and opens the name again
// (to find a new object, or none).
#ifndef TEMPUS_REXXUTIL_SHARED_SEMAPHORE_H_
#define TEMPUS_REXXUTIL_SHARED_SEMAPHORE_H_

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace rexxutil {

struct SemaphoreState {
  uint32_t ready;         // kReady once the creator has filled it in
  uint32_t manual_reset;  // events: a wait leaves the event posted
  uint32_t posted;        // events
  uint32_t pulses;        // events: counts the pulses, which free the waiters
  int32_t owner;          // mutexes: the owning process, 0 when free
  uint32_t users;         // processes that have it open
};

// Opens the semaphore |name| of |kind| ("event", "mutex"), making it
// when |create| and it does not exist yet; nullptr when neither can be
// done. An empty |name| makes an unnamed one. |shared| tells whether other
// processes can reach it; |fd| is the object's, to close it by (-1 for an
// unnamed one).
SemaphoreState* OpenState(const std::string& kind, const std::string& name, bool create,
                          bool manual_reset, bool* shared, int* fd);

// Lets go of it; the last process to close a named one removes its name.
void CloseState(SemaphoreState* state, const std::string& kind, const std::string& name, int fd);

}  // namespace rexxutil

#endif  // TEMPUS_REXXUTIL_SHARED_SEMAPHORE_H_
