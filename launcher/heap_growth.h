// How the C library's heap grows. The interpreter's own start fills about
// 600 KiB of it, which the kernel filled with a fault for every 4 KiB; and
// a program that holds many variables (a stem of 250,000 lines that
// SysFileSearch found) spent half its time in the kernel filling the heap
// a page at a time. So the heap's first part is filled at once, before the
// interpreter starts, and once the heap is large it grows in huge pages
// (unless the program runs under a limit of its memory).
#ifndef TEMPUS_LAUNCHER_HEAP_GROWTH_H_
#define TEMPUS_LAUNCHER_HEAP_GROWTH_H_

namespace launcher {

// Called first in main: below 4 MiB a block comes from the heap (from 4
// MiB, large_blocks.cc maps it), and the heap's first part is filled.
void PrepareHeap();

// Called by the allocation wrappers (large_blocks.cc) at every allocation.
void NoteAllocation();

}  // namespace launcher

#endif  // TEMPUS_LAUNCHER_HEAP_GROWTH_H_
