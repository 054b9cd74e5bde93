// What the packer reads in a program's source without running it.
#ifndef TEMPUS_PACKER_SOURCE_H_
#define TEMPUS_PACKER_SOURCE_H_

#include <string>

// True when |source| calls the SOURCELINE built-in (as a function or with
// CALL), outside comments and strings: such a program needs its source
// stored beside its image.
bool CallsSourceline(const std::string& source);

#endif  // TEMPUS_PACKER_SOURCE_H_
