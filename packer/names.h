// How rxpack's messages name a file, or anything else the user typed: as
// it can go to a terminal, so that a name never moves the cursor, clears
// the screen or starts a line that rxpack did not write.
#ifndef TEMPUS_PACKER_NAMES_H_
#define TEMPUS_PACKER_NAMES_H_

#include <string>

namespace packer {

// |name| with bytes that are not printable text (controls, invalid UTF-8)
// and the backslash written as \xHH.
std::string Printable(const std::string& name);

// |path| Printable, in single quotes: how every message names a file.
std::string Quoted(const std::string& path);

}  // namespace packer

#endif  // TEMPUS_PACKER_NAMES_H_
