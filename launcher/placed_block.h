// One allocation put where its contents already lie: the interpreter's
// expansion of a large image copies the image's table of nodes whole into
// a block of its own; offered the table's own place, the copy is onto
// itself and the image and the tree share those pages. The allocation
// wrappers (large_blocks.cc) ask TakePlace for each large block.
#ifndef TEMPUS_LAUNCHER_PLACED_BLOCK_H_
#define TEMPUS_LAUNCHER_PLACED_BLOCK_H_

#include <cstddef>

namespace launcher {

// The next allocation of |bytes| and at most |head_most| bytes more is put
// so that its last |bytes| start at |at|: the allocator's head lies in the
// bytes before |at|.
void OfferPlace(char* at, size_t bytes, size_t head_most);

struct Placed {
  char* start = nullptr;  // null when the offer was not taken
  size_t size = 0;
};

// Ends the offer: the block put in its place, if one was.
Placed EndOffer();

// For the wrappers: whether an offer is open (cheap: asked at every
// allocation); a block in the offered place for an allocation of
// |size|, or null; and whether |block| is one (it is never given back).
bool PlaceOffered();
void* TakePlace(size_t size);
bool IsPlaced(const void* block, size_t* size);

}  // namespace launcher

#endif  // TEMPUS_LAUNCHER_PLACED_BLOCK_H_
