#include "ini_text.h"

#include <strings.h>

#include "text.h"

namespace rexxutil {

namespace {

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The name in a "[name]" line, or false for any other line.
bool Header(const std::string& line, std::string* name) {
  std::string text = Trim(line);
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
  *name = Trim(text.substr(1, text.size() - 2));
  return true;
}

// The key and value of a "key=value" line, or false for any other line.
bool Entry(const std::string& line, std::string* key, std::string* value) {
  std::string text = Trim(line);
  size_t equals = text.find('=');
  if (text.empty() || text[0] == ';' || equals == std::string::npos ||
      equals == 0)
    return false;
  *key = Trim(text.substr(0, equals));
  if (value) *value = Trim(text.substr(equals + 1));
  return !key->empty();
}

}  // namespace

IniText::IniText(const std::string& text) {
  // A byte-order mark, as editors on other systems write one, is kept
  // but is not part of the first line.
  static const char kByteOrderMark[] = "\xEF\xBB\xBF";
  size_t start = 0;
  if (text.compare(0, 3, kByteOrderMark) == 0) {
    byte_order_mark_ = kByteOrderMark;
    start = 3;
  }
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(line);
    start = end + 1;
  }
}

std::string IniText::text() const {
  std::string all = byte_order_mark_;
  for (const std::string& line : lines_) all += line + "\n";
  return all;
}

std::vector<std::string> IniText::Sections() const {
  std::vector<std::string> names;
  std::string name;
  for (const std::string& line : lines_) {
    if (!Header(line, &name)) continue;
    bool seen = false;
    for (const std::string& earlier : names) seen = seen || SameName(earlier, name);
    if (!seen) names.push_back(name);
  }
  return names;
}

bool IniText::Find(const std::string& section, size_t* begin, size_t* end) const {
  std::string name;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (!Header(lines_[i], &name) || !SameName(name, section)) continue;
    *begin = i;
    size_t last = i + 1;
    for (size_t j = i + 1; j < lines_.size() && !Header(lines_[j], &name); ++j)
      if (!Trim(lines_[j]).empty()) last = j + 1;
    *end = last;
    return true;
  }
  return false;
}

size_t IniText::FindKey(size_t begin, size_t end, const std::string& key) const {
  std::string name;
  for (size_t i = begin; i < end; ++i)
    if (Entry(lines_[i], &name, nullptr) && SameName(name, key)) return i;
  return end;
}

bool IniText::Keys(const std::string& section, std::vector<std::string>* keys) const {
  size_t begin, end;
  if (!Find(section, &begin, &end)) return false;
  keys->clear();
  std::string key;
  for (size_t i = begin + 1; i < end; ++i)
    if (Entry(lines_[i], &key, nullptr)) keys->push_back(key);
  return true;
}

bool IniText::Get(const std::string& section, const std::string& key, std::string* value) const {
  size_t begin, end;
  if (!Find(section, &begin, &end)) return false;
  size_t line = FindKey(begin + 1, end, key);
  std::string name;
  return line != end && Entry(lines_[line], &name, value);
}

void IniText::Set(const std::string& section, const std::string& key, const std::string& value) {
  size_t begin, end;
  if (!Find(section, &begin, &end)) {
    lines_.push_back("[" + Upper(section) + "]");
    lines_.push_back(Upper(key) + "=" + value);
    return;
  }
  size_t line = FindKey(begin + 1, end, key);
  std::string name;
  if (line != end && Entry(lines_[line], &name, nullptr))
    lines_[line] = name + "=" + value;
  else
    lines_.insert(lines_.begin() + static_cast<long>(end), Upper(key) + "=" + value);
}

void IniText::DeleteKey(const std::string& section, const std::string& key) {
  size_t begin, end;
  if (!Find(section, &begin, &end)) return;
  size_t line = FindKey(begin + 1, end, key);
  if (line != end) lines_.erase(lines_.begin() + static_cast<long>(line));
}

void IniText::DeleteSection(const std::string& section) {
  size_t begin, end;
  if (!Find(section, &begin, &end)) return;
  // The blank lines after the section go with it.
  std::string name;
  while (end < lines_.size() && Trim(lines_[end]).empty()) ++end;
  lines_.erase(lines_.begin() + static_cast<long>(begin), lines_.begin() + static_cast<long>(end));
}

}  // namespace rexxutil
