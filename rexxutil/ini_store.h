// Where SysIni keeps its files: each read from the cache while the file is
// the one cached, each change made under an exclusive lock on the file, so
// that two programs changing one file at once lose nothing.
//
// A change replaces the file as io::ReplaceFile does (a reader sees the old
// file or the new one, a kill leaves the old one, nothing is synced to the
// disk), through any symbolic link to the file it names, with its
// permissions and, as far as this process may give them, its owner. A file
// with a second hard link is split from it: the name gets the new file.
// The file is opened through the kernel, whose guards for links hold.
// The working copy is NAME.sysini- and six random characters; one that a
// killed writer left is removed by the next writer, when it is this user's
// and unlocked. A file that cannot be replaced by a rename (another user's
// in a sticky directory) is written in place under the lock.
#ifndef TEMPUS_REXXUTIL_INI_STORE_H_
#define TEMPUS_REXXUTIL_INI_STORE_H_

#include <functional>
#include <string>

#include "ini_text.h"

namespace rexxutil {

// The text of the INI file |path|; nullptr when it cannot be read (no
// such file). Valid until the next call of either function.
const IniText* ReadIni(const std::string& path);

// Locks |path| (made empty when missing), lets |change| change its text,
// and writes the text back. A file that was
// not there and is still empty is not left behind. False when the file
// cannot be locked, read or replaced, or when this process may not write
// to it (a read-only file).
bool ChangeIni(const std::string& path, const std::function<void(IniText*)>& change);

}  // namespace rexxutil

#endif  // TEMPUS_REXXUTIL_INI_STORE_H_
