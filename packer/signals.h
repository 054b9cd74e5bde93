// rxpack's answer to SIGINT, SIGTERM and SIGHUP, at any point: it kills the
// tokenizer processes it started, removes the temporary file it is writing,
// and ends at once by the same signal, so that a shell loop stops too. The
// old output, if any, is never touched, since it is replaced by a rename
// only.
#ifndef TEMPUS_PACKER_SIGNALS_H_
#define TEMPUS_PACKER_SIGNALS_H_

#include <signal.h>
#include <sys/types.h>

#include <string>

namespace packer {

// Installs the handlers, each for a signal that is not ignored; call once,
// early.
void StopCleanlyOnSignals();

// While one of these lives, the three signals wait (they are blocked).
class HoldSignals {
 public:
  HoldSignals();
  ~HoldSignals();
  HoldSignals(const HoldSignals&) = delete;
  HoldSignals& operator=(const HoldSignals&) = delete;

 private:
  sigset_t old_;
};

// Child processes that a signal kills with rxpack. Call while holding.
void WatchChild(pid_t pid);
void ForgetChild(pid_t pid);

// In a freshly forked child: the default action where rxpack has its handler
// (an ignored signal stays ignored), no blocked signals, and death with its
// parent.
void ResetSignalsInChild();

// mkstemp(|name_template|), the file removed on a signal from then on; -1
// with errno on failure.
int MakeTemporary(std::string* name_template);
// Renames the temporary file into place; it is no longer removed on a signal.
bool RenameTemporary(const std::string& temporary, const std::string& path);
// Removes the temporary file (after a failure).
void RemoveTemporary(const std::string& temporary);
// Removes the temporary file being written, if there is one: rxpack is
// ending on a failure.
void RemovePendingTemporary();

}  // namespace packer

#endif  // TEMPUS_PACKER_SIGNALS_H_
