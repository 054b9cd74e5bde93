#include "raw_mode.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace console {

namespace {

// What the signal handler needs, kept where it may read it.
struct termios saved_mode;
volatile sig_atomic_t mode_changed = 0;
// Every signal that can be caught and whose default action ends the
// process (the real-time signals are added at run time).
const int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP,   SIGABRT,
                              SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2,   SIGPIPE,
                              SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ,   SIGVTALRM, SIGPROF,
                              SIGIO,   SIGPWR,  SIGSYS,
#ifdef SIGSTKFLT  // not on MIPS
                              SIGSTKFLT
#endif
};
// The actions in place before, for the signals routed through OnSignal.
struct sigaction previous[NSIG];
bool caught[NSIG];

void RestoreMode() {
  if (mode_changed) tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
  mode_changed = 0;
}

// Puts the terminal back, then lets the signal do what it would have done.
void OnSignal(int sig) {
  RestoreMode();
  signal(sig, SIG_DFL);
  raise(sig);
}

// An ignored signal stays ignored.
void Catch(int sig, const struct sigaction& action) {
  caught[sig] = false;
  if (sigaction(sig, nullptr, &previous[sig]) != 0 || previous[sig].sa_handler == SIG_IGN) return;
  caught[sig] = sigaction(sig, &action, nullptr) == 0;
}

// Routes every signal that would end the process through OnSignal.
void CatchEndingSignals() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : kEndingSignals) Catch(sig, action);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig < NSIG; ++sig) Catch(sig, action);
}

void RestoreSignals() {
  for (int sig = 1; sig < NSIG; ++sig)
    if (caught[sig]) sigaction(sig, &previous[sig], nullptr);
}

}  // namespace

RawMode::RawMode(bool echo) {
  if (mode_changed || !isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_mode) != 0)
    return;
  CatchEndingSignals();
  struct termios raw = saved_mode;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  if (echo) raw.c_lflag |= ECHO;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  mode_changed = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  active_ = true;
}

RawMode::~RawMode() {
  if (!active_) return;
  RestoreMode();
  RestoreSignals();
}

int ReadByte(int timeout_ms) {
  for (;;) {
    if (timeout_ms >= 0) {
      struct pollfd wanted = {STDIN_FILENO, POLLIN, 0};
      int ready = poll(&wanted, 1, timeout_ms);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return -1;
    }
    unsigned char byte;
    ssize_t n = read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return -1;
  }
}

void DiscardTypeAhead() { tcflush(STDIN_FILENO, TCIFLUSH); }

void WriteAll(int fd, const char* text, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}

void WriteAll(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

}  // namespace console
