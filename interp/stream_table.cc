#include "stream_table.h"

#include "internals.h"

namespace interp {

void UnchainStreams(Tsd* tsd) {
  void* table = WordAt(tsd, streams::kTableAt);
  if (!table) return;
  void* none = nullptr;
  for (void* box = WordAt(table, streams::kMostRecentAt); box;
       box = WordAt(box, streams::kOlderAt)) {
    std::memcpy(static_cast<char*>(box) + streams::kPrevAt, &none, sizeof none);
    std::memcpy(static_cast<char*>(box) + streams::kNextAt, &none, sizeof none);
  }
}

}  // namespace interp
