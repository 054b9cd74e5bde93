#include "child_tokenize.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <rexxsaa.h>

#include "file_io.h"
#include "signals.h"
#include "tokenizer_heap.h"

namespace packer {

namespace {

// Address space for a child's heap: reserved, not used, so generous, unless
// the address space is limited (ulimit -v) or 32-bit. Reserving costs
// nothing natively, but under qemu-user time in proportion to the size
// (0.6 s a child for 64 GiB): so no more is asked for than a program of the
// source's size can need. The tokenizer's heap took 133 to 200 bytes for
// each byte of source (programs of 16 KB to 2.1 MB); kHeapPerSourceByte
// leaves ten times that.
const uint64_t kHeapSizes[] = {uint64_t{64} << 30, uint64_t{8} << 30, uint64_t{1} << 30,
                               uint64_t{256} << 20, uint64_t{64} << 20};
const uint64_t kHeapPerSourceByte = 2048;
const uint64_t kLeastHeap = uint64_t{256} << 20;

// What a child sends back through its pipe, before the image: four
// 8-byte little-endian fields, whatever the tokenizer's machine.
struct Record {
  int64_t status;
  uint64_t heap_base, heap_used, image_size;
};
constexpr size_t kRecordSize = 32;

// Field f takes bytes 8f to 8f + 7, low byte first: an image_size of 300 puts 2C 01 (hex) at bytes
// 24 and 25 and zeros after them.
void Encode(const Record& record, unsigned char* out) {
  const uint64_t fields[4] = {static_cast<uint64_t>(record.status), record.heap_base,
                              record.heap_used, record.image_size};
  for (int f = 0; f < 4; ++f)
    for (int i = 0; i < 8; ++i) out[8 * f + i] = static_cast<unsigned char>(fields[f] >> 8 * i);
}

// |bytes| must hold at least kRecordSize bytes; both callers check that before they call.
Record Decode(const std::string& bytes) {
  uint64_t fields[4] = {};
  for (int f = 0; f < 4; ++f)
    for (int i = 8; i-- > 0;)
      fields[f] = fields[f] << 8 | static_cast<unsigned char>(bytes[8 * f + i]);
  return {static_cast<int64_t>(fields[0]), fields[1], fields[2], fields[3]};
}

// The interpreter's translate-only run over |source|.
int64_t Translate(const std::string& source, const std::string& program_name,
                  RXSTRING* image) {
  RXSTRING instore[2];
  MAKERXSTRING(instore[0], const_cast<char*>(source.data()), source.size());
  // The empty second string asks the interpreter to hand back the tokenized image there.
  MAKERXSTRING(instore[1], nullptr, 0);
  static char translate_only[] = "//T";
  RXSTRING argument;
  MAKERXSTRING(argument, translate_only, 3);
  char buffer[250];
  RXSTRING result;
  MAKERXSTRING(result, buffer, sizeof buffer);
  SHORT return_code = 0;
  APIRET status = RexxStart(1, &argument, program_name.c_str(), instore, "CMD", RXCOMMAND,
                            nullptr, &return_code, &result);
  // Success without an image is turned into an error, so status 0 guarantees that there is
  // something to send.
  if (status == 0 && (!instore[1].strptr || instore[1].strlength == 0)) status = 1;
  *image = instore[1];
  // Going through 32 bits keeps the sign of a negative code: 0xFFFFFFFD becomes -3 and not
  // 4294967293.
  return static_cast<int64_t>(static_cast<int32_t>(status));
}

[[noreturn]] void ChildMain(const TokenizerRun& run, const std::string& program_name,
                            const std::vector<std::string>& command, int out, int err,
                            int report) {
  ResetSignalsInChild();
  if (dup2(err, STDERR_FILENO) < 0) ReportAndExit(report, "cannot pass on its messages", errno);
  if (command.empty()) TokenizeAndSend(run.source, run.heap_offset, program_name, out, report);
  // Another machine's tokenizer: the source on its standard input, the
  // record on its standard output.
  int source = memfd_create("rxpack-source", 0);
  if (source < 0 || !io::WriteAll(source, run.source.data(), run.source.size()) ||
      lseek(source, 0, SEEK_SET) != 0 || dup2(source, STDIN_FILENO) < 0 ||
      dup2(out, STDOUT_FILENO) < 0)
    ReportAndExit(report, "cannot hand the program to the tokenizer");
  std::vector<std::string> words = command;
  words.push_back(std::to_string(run.heap_offset));
  words.push_back(program_name);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  int error = errno;
  ReportAndExit(report, "cannot run " + command[0], error);
}

struct Child {
  pid_t pid = -1;
  int out = -1, err = -1, report = -1;  // read ends
  std::string record, messages, report_text;
};

// Appends |n| bytes to a child's record; once its head is in, makes room
// for the whole image, so that a large one is not copied as it grows.
void AppendToRecord(std::string* record, const char* data, size_t n) {
  // Room is made once, by the append that completes the head: 20 bytes and then 20 more reserve on
  // the second call only.
  bool had_head = record->size() >= kRecordSize;
  record->append(data, n);
  if (had_head || record->size() < kRecordSize) return;
  Record head = Decode(*record);
  // The limit of 2^40 bytes ignores an absurd length. The reservation only saves copying; Finish
  // compares the real size.
  if (head.image_size < (uint64_t{1} << 40)) record->reserve(kRecordSize + head.image_size);
}

bool Start(const TokenizerRun& run, const std::string& program_name,
           const std::vector<std::string>& command, Child* child) {
  // |report| closes when the child execs: what it says before then is
  // why it could not go on (as git's run-command does).
  int out[2], err[2], report[2];
  if (pipe(out) != 0) return false;
  if (pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return false;
  }
  if (pipe2(report, O_CLOEXEC) != 0) {
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    return false;
  }
  {
    HoldSignals hold;
    child->pid = fork();
    if (child->pid == 0) {
      close(out[0]);
      close(err[0]);
      close(report[0]);
      ChildMain(run, program_name, command, out[1], err[1], report[1]);
    }
    if (child->pid > 0) WatchChild(child->pid);
  }
  close(out[1]);
  close(err[1]);
  close(report[1]);
  fcntl(out[0], F_SETPIPE_SZ, 1 << 20);  // fewer, larger reads of a large image
  child->out = out[0];
  child->err = err[0];
  child->report = report[0];
  if (child->pid < 0) {
    close(child->out);
    close(child->err);
    close(child->report);
    return false;
  }
  return true;
}

void CloseAll(std::vector<Child>& children) {
  for (Child& c : children) {
    for (int fd : {c.out, c.err, c.report})
      if (fd >= 0) close(fd);
    c.out = c.err = c.report = -1;
  }
}

// Reads every child's two pipes to their ends, whichever has data. When
// the pipes cannot be watched, closes them and kills the children, so that
// none is left blocked in a write that nobody reads; the answer is then
// what failed.
std::string Drain(std::vector<Child>& children, PollFunction poll_pipes) {
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<std::string*> sinks;
    std::vector<bool> records;
    for (Child& c : children) {
      if (c.out >= 0) fds.push_back({c.out, POLLIN, 0}), sinks.push_back(&c.record);
      if (c.out >= 0) records.push_back(true);
      if (c.err >= 0) fds.push_back({c.err, POLLIN, 0}), sinks.push_back(&c.messages);
      if (c.err >= 0) records.push_back(false);
      if (c.report >= 0) fds.push_back({c.report, POLLIN, 0}), sinks.push_back(&c.report_text);
      if (c.report >= 0) records.push_back(false);
    }
    if (fds.empty()) return "";
    if (poll_pipes(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      std::string failure = std::string("cannot wait for the tokenizer: ") + std::strerror(errno);
      CloseAll(children);
      for (Child& c : children) kill(c.pid, SIGKILL);
      return failure;
    }
    for (size_t i = 0; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      static char buffer[1 << 20];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0 && records[i]) AppendToRecord(sinks[i], buffer, static_cast<size_t>(n));
      if (n > 0 && !records[i]) sinks[i]->append(buffer, static_cast<size_t>(n));
      if (n > 0) continue;
      close(fds[i].fd);
      for (Child& c : children) {
        if (c.out == fds[i].fd) c.out = -1;
        if (c.err == fds[i].fd) c.err = -1;
        if (c.report == fds[i].fd) c.report = -1;
      }
    }
  }
}

// What a failed tokenizer said last, on one line: at most its last two
// lines, joined by "; ", and at most 500 bytes of them.
std::string LastLines(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  size_t from = text.rfind('\n');
  if (from != std::string::npos && from > 0) from = text.rfind('\n', from - 1);
  text.erase(0, from == std::string::npos ? 0 : from + 1);
  for (size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "; ");
  if (text.size() > 500) text.erase(0, text.size() - 500);
  return text;
}

void Finish(Child& child, TokenizerRun* run) {
  int wait_status = 0;
  while (waitpid(child.pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  {
    HoldSignals hold;
    ForgetChild(child.pid);
  }
  run->messages = child.messages;
  if (WIFSIGNALED(wait_status)) {
    run->crash_signal = WTERMSIG(wait_status);
    return;
  }
  int code = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  if (!child.report_text.empty()) {
    run->failure = child.report_text;
    run->messages.clear();  // said in the failure, if anything
  } else if (code != 0 || child.record.size() < kRecordSize) {
    // Another machine's tokenizer, or its emulator, says why on its
    // standard error (qemu-user: no room for the guest's address space).
    run->failure = "the tokenizer process failed (status " + std::to_string(code) + ")";
    std::string said = LastLines(child.messages);
    if (!said.empty()) run->failure += ": " + said;
    run->messages.clear();
  } else {
    Record record = Decode(child.record);
    if (child.record.size() != kRecordSize + record.image_size) {
      run->failure = "the tokenizer process sent a short image";
    } else {
      run->status = static_cast<int>(record.status);
      run->heap_base = record.heap_base;
      run->heap_used = record.heap_used;
      child.record.erase(0, kRecordSize);
      run->image.swap(child.record);
    }
  }
}

}  // namespace

void RunTokenizers(const std::string& program_name, TokenizerRun* runs, int count,
                   PollFunction poll_pipes, const std::vector<std::string>& command) {
  std::vector<Child> children(static_cast<size_t>(count));
  std::vector<bool> started(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    started[i] = Start(runs[i], program_name, command, &children[i]);
    if (!started[i]) runs[i].failure = std::string("cannot start the tokenizer: ") + std::strerror(errno);
  }
  // Only started children are drained, so |running| can be shorter than |runs|. If the second of
  // three fails to start, running[1] belongs to runs[2], which is why i and j advance separately
  // below.
  std::vector<Child> running;
  for (int i = 0; i < count; ++i)
    if (started[i]) running.push_back(children[i]);
  std::string failure = Drain(running, poll_pipes);
  for (int i = 0, j = 0; i < count; ++i) {
    if (!started[i]) continue;
    Finish(running[static_cast<size_t>(j++)], &runs[i]);
    // After a failed poll the children were killed, so the poll's error replaces whatever failure
    // Finish derived from their end.
    if (!failure.empty()) runs[i].failure = failure;
  }
}

void ReportAndExit(int report, const std::string& what, int error) {
  std::string text = error ? what + ": " + std::strerror(error) : what;
  if (report < 0) text = "rxtokenize: " + text + "\n";
  io::WriteAll(report < 0 ? STDERR_FILENO : report, text.data(), text.size());
  _exit(kChildFailed);
}

void TokenizeAndSend(const std::string& source, size_t heap_offset,
                     const std::string& program_name, int out, int report) {
  bool heap = false;
  uint64_t needed = std::max(kLeastHeap, uint64_t{source.size()} * kHeapPerSourceByte);
  for (uint64_t size : kHeapSizes) {
    size = std::min(size, needed);
    if (size < SIZE_MAX / 2 && (heap = tokenizer_heap::Use(size, heap_offset))) break;
  }
  if (!heap) ReportAndExit(report, "out of memory (no address space for the tokenizer's heap)", 0);
  RXSTRING image;
  Record record = {Translate(source, program_name, &image), 0, 0, 0};
  record.heap_base = tokenizer_heap::Base();
  record.heap_used = tokenizer_heap::Used();
  if (record.status == 0) record.image_size = image.strlength;
  unsigned char head[kRecordSize];
  Encode(record, head);
  if (!io::WriteAll(out, head, sizeof head) || !io::WriteAll(out, image.strptr, record.image_size))
    ReportAndExit(report, "cannot send the image");
  _exit(0);
}

}  // namespace packer
