#include "command_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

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

// Writes |input| to |to_child| and reads |from_child| into |output| at the
// same time, so that neither side waits for the other; a closed side or
// an error ends that side. Either descriptor may be -1.
void Exchange(const std::string& input, int to_child, std::string* output, int from_child) {
  size_t written = 0;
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
        char buffer[4096];
        ssize_t n = read(from_child, buffer, sizeof buffer);
        if (n > 0) output->append(buffer, static_cast<size_t>(n));
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) Close(&from_child);
      }
    }
  }
  Close(&to_child);
  Close(&from_child);
}

// True when the child wrote its errno to |report| before it ended: it could
// not start the shell. The pipe closes without a word when the exec works.
bool ExecFailed(int report) {
  int error;
  ssize_t n;
  while ((n = read(report, &error, sizeof error)) < 0 && errno == EINTR) {
  }
  return n == sizeof error;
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
                     std::string* output) {
  // |started| stays empty when the shell starts (it closes on exec) and
  // takes the child's errno when it cannot: a root without /bin/sh gives a
  // command that could not be started, not the shell's 127.
  Pipe in, out, started;
  if ((input && !Open(&in)) || (output && !Open(&out)) || !Open(&started)) {
    Close(&in.read), Close(&in.write), Close(&out.read), Close(&out.write), Close(&started.read);
    return kCannotRun;
  }
  pid_t child = fork();
  if (child == 0) {
    if (input) dup2(in.read, STDIN_FILENO);
    if (output) dup2(out.write, STDOUT_FILENO);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    int error = errno;
    ssize_t written = write(started.write, &error, sizeof error);
    _exit(written < 0 ? 126 : 127);
  }
  Close(&in.read);
  Close(&out.write);
  Close(&started.write);
  bool not_started = child < 0 || ExecFailed(started.read);
  Close(&started.read);
  if (not_started) {
    Close(&in.write), Close(&out.read);
    if (child > 0) Wait(child);
    return kCannotRun;
  }
  if (input || output) {
    // A command that stops reading early must not end this process.
    struct sigaction ignore {}, previous;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    std::string unused;
    Exchange(input ? *input : std::string(), in.write, output ? output : &unused, out.read);
    sigaction(SIGPIPE, &previous, nullptr);
  }
  return Wait(child);
}
