#include "command_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace launcher {

namespace {

struct Pipe {
  int read = -1, write = -1;
};

bool Open(Pipe* pipe) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  pipe->read = fds[0];
  pipe->write = fds[1];
  return true;
}

void Close(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

// Writes |input| to |to_child| and hands what comes from |from_child| to
// |output| at the same time, so that neither side waits for the other; a
// closed side or an error ends that side. Either descriptor may be -1.
void Exchange(const std::string& input, int to_child, const OutputSink& output,
              int from_child) {
  size_t written = 0;
  std::vector<char> buffer(from_child >= 0 ? 1 << 14 : 0);
  if (to_child >= 0 && input.empty()) Close(&to_child);
  if (to_child >= 0) fcntl(to_child, F_SETFL, fcntl(to_child, F_GETFL) | O_NONBLOCK);
  while (to_child >= 0 || from_child >= 0) {
    pollfd fds[2];
    nfds_t count = 0;
    if (to_child >= 0) fds[count++] = {to_child, POLLOUT, 0};
    if (from_child >= 0) fds[count++] = {from_child, POLLIN, 0};
    if (poll(fds, count, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (nfds_t i = 0; i < count; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == to_child) {
        ssize_t n = write(to_child, input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<size_t>(n);
        bool again = n < 0 && (errno == EINTR || errno == EAGAIN);
        if (written == input.size() || (n <= 0 && !again)) Close(&to_child);
      } else {
        ssize_t n = read(from_child, buffer.data(), buffer.size());
        if (n > 0 && output) output(buffer.data(), static_cast<size_t>(n));
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) Close(&from_child);
      }
    }
  }
  Close(&to_child);
  Close(&from_child);
}

int Wait(pid_t child) {
  int status;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return kCannotRun;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return -WTERMSIG(status);
}

}  // namespace

int ShellRunner::Run(const std::string& command, const std::string* input,
                     const OutputSink* output) {
  Pipe in, out;
  if ((input && !Open(&in)) || (output && !Open(&out))) {
    Close(&in.read), Close(&in.write), Close(&out.read);
    return kCannotRun;
  }
  // The child gets the read end of |in| and the write end of |out| as its
  // standard input and output; every pipe descriptor is closed on exec.
  // A command that cannot be started (too long for one argument, no
  // shell) makes posix_spawn fail with the reason, so no child is left.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input) posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
  if (output) posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t child;
  int failed = posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char**>(argv),
                           environ);
  posix_spawn_file_actions_destroy(&actions);
  Close(&in.read);
  Close(&out.write);
  if (failed) {
    Close(&in.write), Close(&out.read);
    return kCannotRun;
  }
  if (input || output) {
    // A command that stops reading early must not end this process.
    struct sigaction ignore {}, previous;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    Exchange(input ? *input : std::string(), in.write, output ? *output : OutputSink(),
             out.read);
    sigaction(SIGPIPE, &previous, nullptr);
  }
  return Wait(child);
}

}  // namespace launcher

// The interpreter's own shell environments (SYSTEM and its kin) run a
// command with system(3) in a child of their own, and read a status of 127
// when the shell could not be started as the command's own "not found".
// Where no shell can start it (a root without /bin/sh; a command longer
// than Linux takes as one argument), the command could not be started, as
// for CMD: the child ends by SIGHUP, which the interpreter answers with RC
// -1 and FAILURE. Linked with --wrap=system.
extern "C" int __real_system(const char* command);
extern "C" int __wrap_system(const char* command) {
  if (command && (std::strlen(command) >= 32 * static_cast<size_t>(sysconf(_SC_PAGESIZE)) ||
                  access("/bin/sh", X_OK) != 0)) {
    signal(SIGHUP, SIG_DFL);
    raise(SIGHUP);
  }
  return __real_system(command);
}
