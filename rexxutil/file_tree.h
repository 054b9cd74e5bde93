// SysFileTree: the files and directories that match a pattern, one line
// each, in the line forms regutil writes on Linux.
#ifndef TEMPUS_REXXUTIL_FILE_TREE_H_
#define TEMPUS_REXXUTIL_FILE_TREE_H_

#include <string>
#include <sys/stat.h>

#define INCL_RXFUNC
#include <rexxsaa.h>

namespace rexxutil {

// SysFileTree(spec, stem [, options [, attributes [, new attributes]]])
RexxFunctionHandler SysFileTree;

// How one entry is written: "-rw-r--r--" from its mode, and the whole line
// in the form an option letter names (0 the default, 'T', 'L'; with
// |names_only| the path alone).
std::string ModeString(mode_t mode);
std::string TreeLine(const struct stat& status, const std::string& path, char form,
                     bool names_only);

}  // namespace rexxutil

#endif  // TEMPUS_REXXUTIL_FILE_TREE_H_
