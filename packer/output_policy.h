// Which existing file rxpack may replace with the file it packs.
#ifndef TEMPUS_PACKER_OUTPUT_POLICY_H_
#define TEMPUS_PACKER_OUTPUT_POLICY_H_

#include <string>

namespace packer {

// True when |path| names no file, an empty file, or a file that rxpack
// wrote: a packed file or a launcher stub (for any target). A symbolic
// link is judged by the file it leads to (the link itself is what gets
// replaced); one that leads nowhere may go. Anything else (a REXX source,
// another program, any data) is kept, and |why| says what it is and how
// to go on.
bool MayReplace(const std::string& path, std::string* why);

}  // namespace packer

#endif  // TEMPUS_PACKER_OUTPUT_POLICY_H_
