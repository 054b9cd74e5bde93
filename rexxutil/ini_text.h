// The text of an INI file: "[section]" lines, each followed by its
// "key=value" lines; other lines (comments, blank lines) are kept as they
// are. Names are matched in any case; blanks around names and values do
// not count. New sections and keys are written in upper case, or as given.
#ifndef TEMPUS_REXXUTIL_INI_TEXT_H_
#define TEMPUS_REXXUTIL_INI_TEXT_H_

#include <string>
#include <vector>

namespace rexxutil {

class IniText {
 public:
  explicit IniText(const std::string& text);
  std::string text() const;

  std::vector<std::string> Sections() const;
  // The keys of |section|; false when there is no such section.
  bool Keys(const std::string& section, std::vector<std::string>* keys) const;
  bool Get(const std::string& section, const std::string& key, std::string* value) const;

  void Set(const std::string& section, const std::string& key, const std::string& value,
           bool keep_case = false);
  void DeleteKey(const std::string& section, const std::string& key);
  void DeleteSection(const std::string& section);

 private:
  // Where |section| starts (its header line) and ends (one past its last
  // line that is not blank); false when it is absent.
  bool Find(const std::string& section, size_t* begin, size_t* end) const;
  // The line of |key| in [begin, end), or end.
  size_t FindKey(size_t begin, size_t end, const std::string& key) const;

  // A line as it is in the file, and what it is: read once, so that a
  // search compares names only.
  struct Line {
    explicit Line(std::string text);
    std::string text;
    enum Kind { kOther, kHeader, kEntry } kind = kOther;
    std::string name;    // the section's or key's, without the blanks around it
    std::string folded;  // |name| in upper case
  };

  std::string byte_order_mark_;  // the file's, or ""
  std::vector<Line> lines_;
};

}  // namespace rexxutil

#endif  // TEMPUS_REXXUTIL_INI_TEXT_H_
