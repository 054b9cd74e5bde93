// A stem filled with many values, as SysFileSearch fills it.
#ifndef TEMPUS_REXXUTIL_STEM_WRITER_H_
#define TEMPUS_REXXUTIL_STEM_WRITER_H_

#include <string>
#include <vector>

namespace rexxutil {

// Fills a stem, NAME.1 up, then NAME.0 with the count, handing the values
// to the interpreter's variable pool in runs of many at a time (one request
// a run) rather than one request each.
class StemWriter {
 public:
  explicit StemWriter(const std::string& stem);  // as StemName makes it
  ~StemWriter() { Flush(); }
  // The next element: |head| then |tail|.
  void Add(const char* head, size_t head_size, const char* tail, size_t tail_size);
  // Stores what is held, then NAME.0; false when any store failed.
  bool Finish();

 private:
  void Flush();

  std::string stem_;
  bool plain_;  // a stem's own name: its elements' names can go as they are
  size_t count_ = 0;
  bool stored_ = true;
  std::string text_;  // the held values, one after another, |used_| bytes
  size_t used_ = 0;
  std::vector<size_t> ends_;  // where each held value ends in |text_|
  std::string names_;  // their names, when they go
  char number_[20] = {};  // the last element's number, in decimal
  size_t first_digit_ = sizeof number_;  // where its digits start
};

}  // namespace rexxutil

#endif  // TEMPUS_REXXUTIL_STEM_WRITER_H_
