#include "signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace packer {

namespace {

// Runs |body| in a child that has rxpack's handlers, and answers how the
// child ended.
template <typename Body>
int InChild(Body body) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    StopCleanlyOnSignals();
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

std::string TemporaryDirectory() {
  char name[] = "/tmp/signals_test.XXXXXX";
  return mkdtemp(name);
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace

TEST(SignalsTest, ASignalWhileWritingRemovesTheFileAndEndsByThatSignal) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    std::string dir = TemporaryDirectory();
    std::string temporary = dir + "/out.XXXXXX";
    int status = InChild([&] {
      int fd = MakeTemporary(&temporary);
      if (fd < 0 || write(fd, "part of a file", 14) != 14) _exit(1);
      // The name the parent looks for: mkstemp chose it in the child.
      std::FILE* note = std::fopen((dir + "/name").c_str(), "w");
      std::fputs(temporary.c_str(), note);
      std::fclose(note);
      raise(signal_number);
      _exit(2);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;  // not an exit: a shell stops
    EXPECT_EQ(WTERMSIG(status), signal_number);
    char name[4096] = {};
    std::FILE* note = std::fopen((dir + "/name").c_str(), "r");
    ASSERT_TRUE(note && std::fgets(name, sizeof name, note));
    std::fclose(note);
    EXPECT_FALSE(Exists(name)) << name;
    std::remove((dir + "/name").c_str());
    EXPECT_EQ(rmdir(dir.c_str()), 0);  // nothing else left behind
  }
}

TEST(SignalsTest, AHeldSignalWaitsAndTheRenamedFileStays) {
  std::string dir = TemporaryDirectory();
  std::string temporary = dir + "/out.XXXXXX", output = dir + "/out";
  int status = InChild([&] {
    int fd = MakeTemporary(&temporary);
    if (fd < 0) _exit(1);
    close(fd);
    {
      HoldSignals hold;
      raise(SIGTERM);  // waits until the rename is done
      if (!RenameTemporary(temporary, output)) _exit(1);
    }
    _exit(2);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(Exists(output));
  std::remove(output.c_str());
  EXPECT_EQ(rmdir(dir.c_str()), 0);
}

}  // namespace packer
