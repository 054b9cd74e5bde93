#include "file_search.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace rexxutil {
namespace {

// Line by line, as a reader with getline finds them: the oracle.
std::vector<std::string> Plainly(const std::string& text, std::string target, bool match_case) {
  auto fold = [match_case](std::string s) {
    if (!match_case) std::transform(s.begin(), s.end(), s.begin(), ::toupper);
    return s;
  };
  target = fold(target);
  std::vector<std::string> found;
  size_t start = 0;
  for (long number = 1; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (fold(line).find(target) != std::string::npos)
      found.push_back(std::to_string(number) + ":" + line);
    start = end + 1;
  }
  return found;
}

// What SearchLines finds in |text|, as a file (read ahead) and through a
// pipe (read as it comes); both must agree.
std::vector<std::string> Searched(const std::string& text, const std::string& target,
                                  bool match_case, size_t longest = kLongestLine) {
  auto search = [&](int fd) {
    std::vector<std::string> found;
    EXPECT_EQ(SearchLines(fd, target, match_case, true,
                          [&](int64_t number, const char* line, size_t size) {
                            found.push_back(std::to_string(number) + ":" +
                                            std::string(line, size));
                          }, longest),
              SearchEnd::kDone);
    return found;
  };
  FILE* file = tmpfile();
  fwrite(text.data(), 1, text.size(), file);
  fflush(file);
  rewind(file);
  std::vector<std::string> from_file = search(fileno(file));
  fclose(file);
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  std::thread writer([&] {
    for (size_t at = 0; at < text.size();) {
      ssize_t n = write(ends[1], text.data() + at, std::min<size_t>(65536, text.size() - at));
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    close(ends[1]);
  });
  std::vector<std::string> from_pipe = search(ends[0]);
  writer.join();
  close(ends[0]);
  EXPECT_EQ(from_pipe, from_file);
  return from_file;
}

TEST(SearchLinesTest, FindsWhatALineByLineSearchFinds) {
  std::string big(3 << 20, 'x');  // lines across the 1 MB blocks, and one longer than a block
  for (size_t i = 0; i < big.size(); i += 997) big[i] = '\n';
  big.replace(1 << 20, 4, "NEED");  // right on a block boundary
  big.replace((1 << 20) - 2, 1, "\n");
  big += std::string(1500000, 'y') + "needle\r\n" + "tail need";
  const struct {
    std::string text, target;
    bool match_case;
  } cases[] = {
      {"one\ntwo\r\nthree", "o", false},
      {"Alpha\nALPHA\nalpha\n", "alpha", true},
      {"Alpha\nALPHA\nalpha\n", "alpha", false},
      {"a\r\nb\r\n\r\nc", "", false},          // every line, the empty one too
      {"ab\r\nab\rx\n", "b\r", false},         // the "\r" ending a line is not in it
      {"abc\n", "b\nc", false},                // no line holds a line break
      {"no newline at the end", "end", false},
      {std::string("x\0y\nz\n\0", 7), std::string("\0y", 2), true},
      {"", "", false},
      {"\n\n\n", "", false},
      {big, "need", false},
      {big, "need", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Searched(c.text, c.target, c.match_case), Plainly(c.text, c.target, c.match_case))
        << c.target << " in " << c.text.substr(0, 40);
}

TEST(SearchLinesTest, FoldsEveryByteAsTheCLibraryDoes) {
  // Each byte on a line of its own, in runs of 1 to 33 (the fold takes
  // sixteen bytes at a time), searched for on its own.
  std::string text;
  for (int round = 0; round < 33; ++round)
    for (int c = 1; c < 256; ++c)
      if (c != '\n') text += std::string(1 + round, static_cast<char>(c)) + "\n";
  for (int c = 1; c < 256; ++c) {
    if (c == '\n') continue;
    std::string target(1, static_cast<char>(c));
    EXPECT_EQ(Searched(text, target, false), Plainly(text, target, false)) << c;
  }
}

// How a search of |text| ends, read from a file (in one block, as a small
// file is) and through a pipe (in parts of 64 KB at most, as it comes).
std::vector<SearchEnd> Ends(const std::string& text, const std::string& target, size_t longest) {
  auto search = [&](int fd) {
    return SearchLines(fd, target, false, true, [](int64_t, const char*, size_t) {}, longest);
  };
  std::vector<SearchEnd> ends;
  FILE* file = tmpfile();
  fwrite(text.data(), 1, text.size(), file);
  fflush(file);
  rewind(file);
  ends.push_back(search(fileno(file)));
  fclose(file);
  signal(SIGPIPE, SIG_IGN);  // the search may stop before the writer
  int pipe_ends[2];
  EXPECT_EQ(pipe(pipe_ends), 0);
  std::thread writer([&] {
    for (size_t at = 0; at < text.size();) {
      ssize_t n = write(pipe_ends[1], text.data() + at, std::min<size_t>(65536, text.size() - at));
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    close(pipe_ends[1]);
  });
  ends.push_back(search(pipe_ends[0]));
  close(pipe_ends[0]);  // the writer ends too when the search stopped early
  writer.join();
  return ends;
}

TEST(SearchLinesTest, ALineTooLongToHoldIsSearchedButNotPassedOn) {
  // With lines of at most 1,000 bytes to hold: a line of 3 MB (many parts
  // of a pipe) that does not hold the target is passed over and counted.
  std::string long_line(3 << 20, 'x');
  std::string text = "need 1\n" + long_line + "\n" + "need 3\nxneedx\r\n" + long_line;
  EXPECT_EQ(Searched(text, "need", false, 1000), Plainly(text, "need", false));
  EXPECT_EQ(Searched(text, "NEED", true, 1000), std::vector<std::string>());
  // One that holds it ends the search, wherever it holds it.
  std::string across = long_line;
  across.replace(20 * 65536 - 2, 4, "need");  // across two parts of the pipe
  for (const std::string& line :
       {"need" + long_line, long_line + "NEED\r\n", across, "x" + across,
        std::string(2000, 'y') + "need"})
    for (const std::string& around : {std::string(""), std::string("short\n")})
      EXPECT_EQ(Ends(around + line + "\n" + around, "need", 1000),
                std::vector<SearchEnd>(2, SearchEnd::kLineTooLong))
          << line.size();
  // Nor does the "\r" ending it count, or a line break in the target.
  for (const std::string& target : {std::string("x\r"), std::string("x\ny")})
    EXPECT_EQ(Ends(long_line + "\r\ny", target, 1000),
              std::vector<SearchEnd>(2, SearchEnd::kDone));
}

TEST(SearchLinesTest, AReadErrorEndsTheSearch) {
  int fd = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);  // no page at its start
  ASSERT_GE(fd, 0);
  int calls = 0;
  EXPECT_EQ(SearchLines(fd, "", false, false, [&](int64_t, const char*, size_t) { ++calls; }),
            SearchEnd::kReadError);
  EXPECT_EQ(calls, 0);
  close(fd);
}

TEST(SearchLinesTest, NumbersLinesPastTwoToTheThirtyFirst) {
  // 2^31 empty lines through a pipe, then the one found.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::thread writer([&] {
    std::string lines(1 << 20, '\n');
    for (int i = 0; i < 2048; ++i)
      if (write(ends[1], lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) break;
    if (write(ends[1], "here\n", 5) != 5) return;
    close(ends[1]);
  });
  std::vector<int64_t> numbers;
  EXPECT_EQ(SearchLines(ends[0], "here", false, true,
                        [&](int64_t number, const char*, size_t) { numbers.push_back(number); }),
            SearchEnd::kDone);
  writer.join();
  close(ends[0]);
  EXPECT_EQ(numbers, std::vector<int64_t>{(int64_t{1} << 31) + 1});
}

}  // namespace
}  // namespace rexxutil
