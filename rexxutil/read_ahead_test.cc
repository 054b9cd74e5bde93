/*
 * Checks that ReadAhead gives the bytes of a file complete and in order, whether its thread
 * fetches them or Next reads them on demand. Block size and file size together choose the path, so
 * the tests pick sizes on both sides of the limit, and add a pipe, a directory and a /proc file,
 * which are read on demand.
 */
#include "read_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace rexxutil {
namespace {

// The pattern repeats every 251 bytes, which does not divide 4096, so swapped neighbouring blocks
// show up as a mismatch.
std::string Content(size_t size) {
  std::string text(size, '\0');
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>((i * 7919) % 251);
  return text;
}

// Every block until the end, joined; |*ends| the number of times the end
// was answered (asked twice more after it).
std::string ReadAll(int fd, size_t block_size, int* ends) {
  ReadAhead reader(fd, block_size, 3);
  std::string all;
  *ends = 0;
  for (;;) {
    ReadAhead::Block block = reader.Next();
    EXPECT_GE(block.size, 0);
    if (block.size <= 0) break;
    EXPECT_LE(static_cast<size_t>(block.size), block_size);
    all.append(block.data, block.size);
  }
  // Asking again must answer 0 at once: a wait on the pipe of a finished thread would hang.
  for (int i = 0; i < 3; ++i) *ends += reader.Next().size == 0;
  return all;
}

TEST(ReadAheadTest, GivesAFileInOrderThenItsEnd) {
  // With blocks of 4096, 32767 bytes make 7 whole blocks and 32768 make 8, where the thread
  // starts.
  for (size_t size : {0, 1, 4096, 4097, 32767, 32768, 100000, 200000}) {  // under 8 blocks: no thread
    std::string text = Content(size);
    FILE* file = tmpfile();
    fwrite(text.data(), 1, text.size(), file);
    // The reader uses the descriptor, so stdio's buffer must be written out and the offset set
    // back first.
    fflush(file);
    rewind(file);
    int ends;
    EXPECT_EQ(ReadAll(fileno(file), 4096, &ends), text) << size;
    EXPECT_EQ(ends, 3);
    fclose(file);
  }
}

TEST(ReadAheadTest, ReadsAFileThatTellsNoSizeInBlocks) {
  int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);  // size 0, many lines
  ASSERT_GE(fd, 0);
  ReadAhead reader(fd, 1 << 20, 3);
  ReadAhead::Block block = reader.Next();
  EXPECT_GT(block.size, 100);
  close(fd);
}

TEST(ReadAheadTest, GivesWhatASmallFileHasWhenRead) {
  // Sized to the file when made, it still reads what was added since.
  FILE* file = tmpfile();
  fwrite("0123456789", 1, 10, file);
  fflush(file);
  rewind(file);
  ReadAhead reader(fileno(file), 4096, 3);
  std::string more = Content(10000);
  // pwrite leaves the offset at 0. The reader's buffer has 11 bytes by now, so the 10010 bytes
  // take many reads.
  ASSERT_EQ(pwrite(fileno(file), more.data(), more.size(), 10), 10000);
  std::string all;
  for (ReadAhead::Block block; (block = reader.Next()).size > 0;) all.append(block.data, block.size);
  EXPECT_EQ(all, "0123456789" + more);
  fclose(file);
}

TEST(ReadAheadTest, GivesAPipeAsItsWriterWritesIt) {
  std::string text = Content(300000);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // Written from a second thread, since the text is larger than a pipe usually holds.
  std::thread writer([&] {
    for (size_t at = 0; at < text.size(); at += 1000)
      ASSERT_EQ(write(ends[1], text.data() + at, std::min<size_t>(1000, text.size() - at)),
                static_cast<ssize_t>(std::min<size_t>(1000, text.size() - at)));
    // Without this close the reader would never see an end.
    close(ends[1]);
  });
  int answered;
  EXPECT_EQ(ReadAll(ends[0], 4096, &answered), text);
  EXPECT_EQ(answered, 3);
  writer.join();
  close(ends[0]);
}

TEST(ReadAheadTest, SaysWhyAReadFailed) {
  int fd = open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  ReadAhead reader(fd, 4096, 3);
  EXPECT_EQ(reader.Next().size, -1);
  EXPECT_EQ(errno, EISDIR);
  close(fd);
}

TEST(ReadAheadTest, StopsWhenLeftBeforeTheEnd) {
  std::string text = Content(1 << 20);
  FILE* file = tmpfile();
  fwrite(text.data(), 1, text.size(), file);
  fflush(file);
  rewind(file);
  {
    ReadAhead reader(fileno(file), 4096, 3);
    ReadAhead::Block block = reader.Next();
    ASSERT_EQ(block.size, 4096);
    EXPECT_EQ(std::string(block.data, 4096), text.substr(0, 4096));
  }  // the thread, three blocks ahead and waiting, is stopped and joined
  // Closed only now, because the thread reads through this descriptor until it is joined.
  fclose(file);
}

}  // namespace
}  // namespace rexxutil
