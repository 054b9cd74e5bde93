// What the packer reads in a program's source without running it.
#ifndef TEMPUS_PACKER_SOURCE_H_
#define TEMPUS_PACKER_SOURCE_H_

#include <string>

namespace packer {

// True when |source| calls the SOURCELINE built-in, outside comments and
// strings, or inside a string of a program that uses INTERPRET: as a
// function (comments may stand between the name and its "("), also named
// by the string 'SOURCELINE', or with CALL (also continued onto the next
// line). The packer reads calls in the interpreter's image; this reading
// of the text is for what an INTERPRET runs. Comments are /* */, nested,
// and -- to the end of the line, as the interpreter reads them.
bool CallsSourceline(const std::string& source);

// When a comment starts at |at|, the index just past it (a -- comment ends
// before its line end); |at| otherwise. A /* comment that is never closed
// runs to the end of |source|, and |*closed| is then false.
size_t SkipComment(const std::string& source, size_t at, bool* closed = nullptr);

}  // namespace packer

#endif  // TEMPUS_PACKER_SOURCE_H_
