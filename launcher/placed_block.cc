#include "placed_block.h"

#include <atomic>
#include <mutex>

namespace launcher {
namespace {

std::mutex lock;  // RexxUtil's read-ahead thread allocates too
char* offered = nullptr;
size_t offered_bytes = 0, offered_head = 0;
std::atomic<char*> placed{nullptr};  // free looks at it for every block
size_t placed_size = 0;

}  // namespace

void OfferPlace(char* at, size_t bytes, size_t head_most) {
  std::lock_guard<std::mutex> guard(lock);
  offered = at;
  offered_bytes = bytes;
  offered_head = head_most;
}

Placed EndOffer() {
  std::lock_guard<std::mutex> guard(lock);
  offered = nullptr;
  return Placed{placed.load(), placed_size};
}

void* TakePlace(size_t size) {
  std::lock_guard<std::mutex> guard(lock);
  if (!offered || size < offered_bytes || size - offered_bytes > offered_head) return nullptr;
  char* start = offered - (size - offered_bytes);
  offered = nullptr;
  placed_size = size;
  placed.store(start);
  return start;
}

bool IsPlaced(const void* block, size_t* size) {
  if (!block || block != placed.load()) return false;
  *size = placed_size;
  return true;
}

}  // namespace launcher
