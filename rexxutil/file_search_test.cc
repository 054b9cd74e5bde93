#include "file_search.h"

#include <gtest/gtest.h>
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
                                  bool match_case) {
  auto search = [&](int fd) {
    std::vector<std::string> found;
    EXPECT_TRUE(SearchLines(fd, target, match_case, true,
                            [&](long number, const char* line, size_t size) {
                              found.push_back(std::to_string(number) + ":" +
                                              std::string(line, size));
                            }));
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

}  // namespace
}  // namespace rexxutil
