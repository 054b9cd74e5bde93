/*
 * Splits INI text into a list of lines, answers queries and makes edits on that list, and joins it
 * back into text. Each line is classified once, when built, so the methods compare kinds and
 * upper-case names instead of parsing again. Find gives a section's range of lines and FindKey
 * searches inside it. Edits shift the indices, so each call finds its range anew.
 */
#include "ini_text.h"

#include <utility>

#include "text.h"

namespace rexxutil {

IniText::Line::Line(std::string line) : text(std::move(line)) {
  std::string trimmed = Trim(text);
  size_t equals = trimmed.find('=');
  // The bracket test comes first, so "[a=b]" is a header and not an entry. The size test keeps
  // front() and back() off an empty string.
  if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
    kind = kHeader;
    name = Trim(trimmed.substr(1, trimmed.size() - 2));
  } else if (!trimmed.empty() && trimmed[0] != ';' && equals != std::string::npos && equals != 0) {
    name = Trim(trimmed.substr(0, equals));
    if (!name.empty()) kind = kEntry;
  }
  if (kind != kOther) folded = Upper(name);
}

namespace {

// The value of a "key=value" line, without the blanks around it.
std::string ValueOf(const std::string& line) { return Trim(line.substr(line.find('=') + 1)); }

bool Blank(const std::string& line) { return line.find_first_not_of(" \t\r\n") == std::string::npos; }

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
    // The carriage return is not kept, so text() gives back a CRLF file with plain newlines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.emplace_back(std::move(line));
    start = end + 1;
  }
}

std::string IniText::text() const {
  size_t size = byte_order_mark_.size();
  for (const Line& line : lines_) size += line.text.size() + 1;
  std::string all;
  all.reserve(size);
  all = byte_order_mark_;
  for (const Line& line : lines_) {
    all += line.text;
    all += '\n';
  }
  return all;
}

std::vector<std::string> IniText::Sections() const {
  std::vector<std::string> names, folded;
  for (const Line& line : lines_) {
    if (line.kind != Line::kHeader) continue;
    bool seen = false;
    for (const std::string& earlier : folded) seen = seen || earlier == line.folded;
    if (seen) continue;
    names.push_back(line.name);
    folded.push_back(line.folded);
  }
  return names;
}

// Only the first section of a name is found; the keys of a later duplicate stay out of reach. With
// the header at 4, a key at 5, a comment at 6, a blank line at 7 and the next header at 8, the
// range is 4 to 7. A header with nothing under it gives end = begin + 1.
bool IniText::Find(const std::string& section, size_t* begin, size_t* end) const {
  std::string wanted = Upper(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Line::kHeader || lines_[i].folded != wanted) continue;
    *begin = i;
    size_t last = i + 1;
    for (size_t j = i + 1; j < lines_.size() && lines_[j].kind != Line::kHeader; ++j)
      if (lines_[j].kind != Line::kOther || !Blank(lines_[j].text)) last = j + 1;
    *end = last;
    return true;
  }
  return false;
}

size_t IniText::FindKey(size_t begin, size_t end, const std::string& key) const {
  std::string wanted = Upper(key);
  for (size_t i = begin; i < end; ++i)
    if (lines_[i].kind == Line::kEntry && lines_[i].folded == wanted) return i;
  return end;
}

bool IniText::Keys(const std::string& section, std::vector<std::string>* keys) const {
  size_t begin, end;
  if (!Find(section, &begin, &end)) return false;
  keys->clear();
  for (size_t i = begin + 1; i < end; ++i)
    if (lines_[i].kind == Line::kEntry) keys->push_back(lines_[i].name);
  return true;
}

bool IniText::Get(const std::string& section, const std::string& key, std::string* value) const {
  size_t begin, end;
  if (!Find(section, &begin, &end)) return false;
  size_t line = FindKey(begin + 1, end, key);
  if (line == end) return false;
  *value = ValueOf(lines_[line].text);
  return true;
}

// SysIni has already refused line breaks and names that would parse differently; nothing is
// checked here.
void IniText::Set(const std::string& section, const std::string& key, const std::string& value,
                  bool keep_case) {
  auto written = [keep_case](const std::string& name) { return keep_case ? name : Upper(name); };
  size_t begin, end;
  if (!Find(section, &begin, &end)) {
    lines_.emplace_back("[" + written(section) + "]");
    lines_.emplace_back(written(key) + "=" + value);
    return;
  }
  size_t line = FindKey(begin + 1, end, key);
  // An existing key keeps its spelling but not its spacing: "Port = 80" set to 81 becomes
  // "Port=81". A new key goes in at end, ahead of the blank lines that separate the next section.
  if (line != end)
    lines_[line] = Line(lines_[line].name + "=" + value);
  else
    lines_.insert(lines_.begin() + static_cast<long>(end), Line(written(key) + "=" + value));
}

// Removes the first match only, so a later duplicate of the key then answers Get.
void IniText::DeleteKey(const std::string& section, const std::string& key) {
  size_t begin, end;
  if (!Find(section, &begin, &end)) return;
  size_t line = FindKey(begin + 1, end, key);
  if (line != end) lines_.erase(lines_.begin() + static_cast<long>(line));
}

// Comments within the range go too, even one written just above the next section's header.
void IniText::DeleteSection(const std::string& section) {
  size_t begin, end;
  if (!Find(section, &begin, &end)) return;
  // The blank lines after the section go with it.
  while (end < lines_.size() && lines_[end].kind == Line::kOther && Blank(lines_[end].text)) ++end;
  lines_.erase(lines_.begin() + static_cast<long>(begin), lines_.begin() + static_cast<long>(end));
}

}  // namespace rexxutil
