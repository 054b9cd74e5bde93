// A stem filled with many values, as SysFileSearch and SysFileTree fill it.
#ifndef TEMPUS_REXXUTIL_STEM_WRITER_H_
#define TEMPUS_REXXUTIL_STEM_WRITER_H_

#include <string>
#include <vector>

#include "variables.h"

namespace rexxutil {

// Fills a stem, NAME.1 up, then NAME.0 with the count. A stem given by its
// own name ("LIST.") is filled directly, an element at a time; one whose
// name has a tail to substitute ("X.Y.") through the variable pool, in
// runs of many values a request.
class StemWriter {
 public:
  explicit StemWriter(const std::string& stem);  // as StemName makes it
  ~StemWriter() { Flush(); }
  // The next element: |head| then |tail|.
  void Add(const char* head, size_t head_size, const char* tail, size_t tail_size);
  // Stores what is held, then NAME.0; false when any store failed.
  bool Finish();

 private:
  void NextNumber();
  void Flush();

  std::string stem_;
  bool plain_;  // a stem's own name: its elements' names can go as they are
  interp::DirectVariables direct_;
  size_t count_ = 0;
  bool stored_ = true;
  std::string name_;  // the last element's name: the stem's, then its number
  // Held for the pool: the values, one after another, |used_| bytes, and
  // where each ends.
  std::string text_;
  size_t used_ = 0;
  std::vector<size_t> ends_;
};

}  // namespace rexxutil

#endif  // TEMPUS_REXXUTIL_STEM_WRITER_H_
