#include "command_plan.h"

#include <strings.h>

#include <cctype>

namespace launcher {

namespace {

// The cast is needed because isspace is undefined for negative values other than EOF, which a
// plain char can hold.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool HasAt(const std::string& text, size_t at, const char* word) {
  size_t length = std::char_traits<char>::length(word);
  return at + length <= text.size() && strncasecmp(text.c_str() + at, word, length) == 0;
}

// The text must have at least five characters, or the subtraction wraps around; PlanCommand checks
// this first. Mixed case such as ">Fifo" does not match.
bool EndsWith(const std::string& text, const char* lower, const char* upper) {
  size_t at = text.size() - 5;
  return text.compare(at, 5, lower) == 0 || text.compare(at, 5, upper) == 0;
}

size_t SkipSpaces(const std::string& text, size_t at) {
  while (at < text.size() && IsSpace(text[at])) ++at;
  return at;
}

// A switch after "rxqueue": /LIFO pushes, anything else of five
// characters or more queues, a shorter word leaves the output alone.
QueueOutput Switch(const std::string& text, size_t at) {
  if (at + 5 > text.size()) return QueueOutput::kNone;
  // Only the first five characters are compared, so "/lifox" also pushes.
  return HasAt(text, at, "/LIFO") ? QueueOutput::kLifo : QueueOutput::kFifo;
}

// Reads "| rxqueue ..." after the last '|'. Returns false when the text
// does not end that way; otherwise sets |cut| to where the command ends.
bool ReadRxqueue(const std::string& text, size_t* cut, QueueOutput* output) {
  size_t bar = text.rfind('|');
  if (bar == std::string::npos) return false;
  size_t at = SkipSpaces(text, bar + 1);
  if (!HasAt(text, at, "RXQUEUE")) return false;
  at += 7;
  size_t after = SkipSpaces(text, at);
  if (after == text.size()) {
    *output = QueueOutput::kFifo;
  } else if (after == at) {
    return false;  // "rxqueuex" is some other command
  } else if (text[after] == '/') {
    *output = Switch(text, after);
  } else {
    // A name that reaches the end of the text means FIFO. With a blank after the name, Switch
    // finds no room for a switch and gives kNone, yet the text is still cut at the bar.
    size_t name_end = after;
    while (name_end < text.size() && !IsSpace(text[name_end])) ++name_end;
    *output = name_end == text.size() ? QueueOutput::kFifo
                                      : Switch(text, SkipSpaces(text, name_end));
  }
  *cut = bar;
  return true;
}

}  // namespace

CommandPlan PlanCommand(const std::string& command) {
  CommandPlan plan;
  size_t start = 0, cut = command.size();
  // A text of just five characters, such as ">fifo", is no redirection and goes to the shell
  // whole.
  if (command.size() > 5) {
    if (command.compare(0, 5, "lifo>") == 0 || command.compare(0, 5, "LIFO>") == 0) {
      plan.input_from_queue = true;
      start = 5;
    }
    if (EndsWith(command, ">lifo", ">LIFO")) {
      plan.output = QueueOutput::kLifo;
      cut -= 5;
    } else if (EndsWith(command, ">fifo", ">FIFO")) {
      plan.output = QueueOutput::kFifo;
      cut -= 5;
    } else if (command.size() >= 8) {
      // The shortest text that can match is "|rxqueue", with eight characters.
      ReadRxqueue(command, &cut, &plan.output);
    }
  }
  // Prefix and ending can share the ">": "LIFO>FIFO" gives start 5 and cut 9 - 5 = 4, so the shell
  // text stays empty.
  if (cut > start) plan.shell_text = command.substr(start, cut - start);
  return plan;
}

std::vector<std::string> SplitLines(const std::string& output) {
  std::vector<std::string> lines;
  LineSplitter splitter([&](const char* text, size_t size) { lines.emplace_back(text, size); });
  splitter.Take(output.data(), output.size());
  splitter.Finish();
  return lines;
}

void LineSplitter::Take(const char* data, size_t size) {
  size_t at = 0;
  // The last piece stopped right after a line end. If this one begins with the other half of the
  // pair, that byte is skipped: "a\r" and then "\nb" gives no empty line between a and b. An empty
  // piece leaves the question open.
  if (also_ends_ && size > 0) {
    if (data[0] == also_ends_) at = 1;
    also_ends_ = 0;
  }
  while (at < size) {
    size_t end = at;
    while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
    if (end == size) {
      partial_.append(data + at, size - at);
      return;
    }
    if (partial_.empty()) {
      line_(data + at, end - at);
    } else {
      partial_.append(data + at, end - at);
      line_(partial_.data(), partial_.size());
      partial_.clear();
    }
    char other = data[end] == '\n' ? '\r' : '\n';
    at = end + 1;
    if (at == size) also_ends_ = other;
    else if (data[at] == other) ++at;
  }
}

void LineSplitter::Finish() {
  if (!partial_.empty()) line_(partial_.data(), partial_.size());
  partial_.clear();
  also_ends_ = 0;
}

}  // namespace launcher
