#include "placed_block.h"

#include <atomic>
#include <mutex>

namespace launcher {
namespace {

std::mutex lock;  // RexxUtil's read-ahead thread allocates too
std::atomic<bool> open_offer{false};
char* offered = nullptr;
size_t offered_bytes = 0, offered_head = 0;
std::atomic<char*> placed{nullptr};  // free looks at it for every block
size_t placed_size = 0;

}  // namespace

void OfferPlace(char* at, size_t bytes, size_t head_most) {
  std::lock_guard<std::mutex> guard(lock);
  offered = at;
  open_offer.store(true);
  offered_bytes = bytes;
  offered_head = head_most;
}

Placed EndOffer() {
  std::lock_guard<std::mutex> guard(lock);
  offered = nullptr;
  open_offer.store(false);
  return Placed{placed.load(), placed_size};
}

bool PlaceOffered() { return open_offer.load(std::memory_order_relaxed); }

void* TakePlace(size_t size) {
  std::lock_guard<std::mutex> guard(lock);
  if (!offered || size < offered_bytes || size - offered_bytes > offered_head) return nullptr;
  char* start = offered - (size - offered_bytes);
  offered = nullptr;
  open_offer.store(false);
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
