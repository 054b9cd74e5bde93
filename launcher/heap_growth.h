// The C library's heap, once a program has made it large, grows in huge
// pages: a program that holds many variables (a stem of 250,000 lines
// that SysFileSearch found) spent half its time in the kernel filling the
// heap a page of 4 KiB at a time. The allocation wrappers
// (large_blocks.cc) call NoteAllocation at every allocation; a small
// program's heap is left as the C library makes it.
#ifndef TEMPUS_LAUNCHER_HEAP_GROWTH_H_
#define TEMPUS_LAUNCHER_HEAP_GROWTH_H_

namespace launcher {

void NoteAllocation();

}  // namespace launcher

#endif  // TEMPUS_LAUNCHER_HEAP_GROWTH_H_
