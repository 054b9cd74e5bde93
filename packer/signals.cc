#include "signals.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace packer {

namespace {

const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the handler; changed only while the signals are held.
pid_t children[4] = {};
char* temporary_path = nullptr;

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kStopSignals) sigaddset(&set, s);
  return set;
}

// Ends rxpack by the signal itself, so that its parent sees a process
// killed by it: a shell then stops its loop, as it does for any command.
void OnStop(int signal_number) {
  for (pid_t pid : children)
    if (pid > 0) kill(pid, SIGKILL);
  if (temporary_path) unlink(temporary_path);
  signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);  // not reached
}

void SetTemporary(const char* path) {
  std::free(temporary_path);
  temporary_path = path ? strdup(path) : nullptr;
}

}  // namespace

void StopCleanlyOnSignals() {
  struct sigaction action = {}, old;
  action.sa_handler = OnStop;
  action.sa_mask = StopSet();
  for (int s : kStopSignals) {
    // A signal ignored from the start stays ignored, as under nohup or in a
    // shell's background job.
    if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(s, &action, nullptr);
  }
}

HoldSignals::HoldSignals() {
  sigset_t set = StopSet();
  sigprocmask(SIG_BLOCK, &set, &old_);
}

HoldSignals::~HoldSignals() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

void WatchChild(pid_t pid) {
  for (pid_t& slot : children)
    if (slot == 0) {
      slot = pid;
      return;
    }
}

void ForgetChild(pid_t pid) {
  for (pid_t& slot : children)
    if (slot == pid) slot = 0;
}

void ResetSignalsInChild() {
  for (pid_t& slot : children) slot = 0;
  temporary_path = nullptr;  // the parent's to remove
  struct sigaction now;
  for (int s : kStopSignals)
    if (sigaction(s, nullptr, &now) == 0 && now.sa_handler == OnStop) signal(s, SIG_DFL);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  sigset_t set = StopSet();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

int MakeTemporary(std::string* name_template) {
  HoldSignals hold;
  int fd = mkstemp(&(*name_template)[0]);
  if (fd >= 0) SetTemporary(name_template->c_str());
  return fd;
}

bool RenameTemporary(const std::string& temporary, const std::string& path) {
  HoldSignals hold;
  bool ok = std::rename(temporary.c_str(), path.c_str()) == 0;
  if (ok) SetTemporary(nullptr);
  return ok;
}

void RemoveTemporary(const std::string& temporary) {
  HoldSignals hold;
  int saved = errno;
  unlink(temporary.c_str());
  SetTemporary(nullptr);
  errno = saved;
}

void RemovePendingTemporary() {
  HoldSignals hold;
  int saved = errno;
  if (temporary_path) unlink(temporary_path);
  SetTemporary(nullptr);
  errno = saved;
}

}  // namespace packer
