// What the packer reads in a program's source without running it.
#ifndef TEMPUS_PACKER_SOURCE_H_
#define TEMPUS_PACKER_SOURCE_H_

#include <string>

// True when |source| calls the SOURCELINE built-in (as a function, also
// named by the string 'SOURCELINE', or with CALL), outside comments and
// strings, or inside a string of a program that uses INTERPRET: such a
// program needs its source stored beside its image. Comments are /* */,
// nested, and -- to the end of the line, as the interpreter reads them.
bool CallsSourceline(const std::string& source);

// When a comment starts at |at|, the index just past it (a -- comment ends
// before its line end); |at| otherwise. A /* comment that is never closed
// runs to the end of |source|, and |*closed| is then false.
size_t SkipComment(const std::string& source, size_t at, bool* closed = nullptr);

#endif  // TEMPUS_PACKER_SOURCE_H_
