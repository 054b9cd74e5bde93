#include "terminal.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

const char kPausePrompt[] = "Press any key to continue . . . ";

namespace {

struct termios saved_mode;
volatile sig_atomic_t mode_changed = 0;
// Every signal that can be caught and whose default action ends the
// process (the real-time signals are added at run time).
const int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP,   SIGABRT,
                              SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2,   SIGPIPE,
                              SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ,   SIGVTALRM, SIGPROF,
                              SIGIO,   SIGPWR,  SIGSYS,  SIGSTKFLT};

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

void WriteAll(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    ssize_t n = write(fd, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

// Routes every signal that would end the process through OnSignal while
// the terminal is raw, and puts the previous actions back afterwards. An
// ignored signal stays ignored.
class SignalGuard {
 public:
  SignalGuard() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : kEndingSignals) Catch(sig, action);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig < NSIG; ++sig) Catch(sig, action);
  }
  ~SignalGuard() {
    for (int sig = 1; sig < NSIG; ++sig)
      if (caught_[sig]) sigaction(sig, &previous_[sig], nullptr);
  }

 private:
  void Catch(int sig, const struct sigaction& action) {
    if (sigaction(sig, nullptr, &previous_[sig]) != 0 || previous_[sig].sa_handler == SIG_IGN)
      return;
    caught_[sig] = sigaction(sig, &action, nullptr) == 0;
  }
  struct sigaction previous_[NSIG] = {};
  bool caught_[NSIG] = {};
};

}  // namespace

void ClearScreen() {
  std::fflush(stdout);
  if (isatty(STDOUT_FILENO)) WriteAll(STDOUT_FILENO, "\033[H\033[2J\033[3J");
}

void PauseForKey() {
  std::fflush(stdout);
  // Only a person reading the screen waits: output that goes into a file
  // or pipe runs straight through.
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) ||
      tcgetattr(STDIN_FILENO, &saved_mode) != 0)
    return;
  WriteAll(STDOUT_FILENO, kPausePrompt);

  SignalGuard guard;
  struct termios raw = saved_mode;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  mode_changed = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  char key;
  while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
  tcflush(STDIN_FILENO, TCIFLUSH);  // the rest of a key that sends several bytes
  RestoreMode();
  WriteAll(STDOUT_FILENO, "\n");
}
