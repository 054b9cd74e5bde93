// Small file operations shared by the packer and RexxUtil: whole reads and
// writes that go on through short counts and EINTR, and one way to replace
// a file.
//
// Replacing a file: the new contents go into a working copy in the same
// directory, which is then renamed over the name, so that a reader sees
// either the old file or the whole new one, never part of one, and a kill
// leaves the old file (and perhaps the working copy). Nothing is synced to
// the disk: once the call returns every process sees the new file, but a
// power loss or a system crash soon after may lose the change, or leave an
// empty file (the names are exchanged rather than renamed over, which on
// ext4 would start a flush of the new file).
#ifndef TEMPUS_IO_FILE_IO_H_
#define TEMPUS_IO_FILE_IO_H_

#include <sys/types.h>

#include <string>

namespace io {

// Writes all |size| bytes; false (errno set) on an error.
bool WriteAll(int fd, const void* data, size_t size);

// Reads what is left of |fd| onto the end of |text|; false on an error.
bool ReadRest(int fd, std::string* text);

// The whole of the file |path|; false when it cannot be opened or read,
// and for a directory (errno EISDIR).
bool ReadFile(const std::string& path, std::string* text);

// The file a name stands for: |path| itself, or through each symbolic link
// (relative ones taken from the link's directory) to the name at the end,
// which need not exist. |path| unchanged when a link cannot be read; at
// most 40 links are followed.
std::string FollowLinks(const std::string& path);

// The name to replace the open file |fd| by, |path| being the name it was
// opened by: found through the system (/proc/self/fd, the links the kernel
// followed, so that its guards for links held), else by FollowLinks; ""
// when that name no longer names the file |fd|.
std::string NameOfOpen(int fd, const std::string& path);

// The working copy for replacing |path|: "DIR/NAME.SUFFIX" beside it.
// Callers that serialise their writers pass a fixed |suffix|, so that a
// copy left by a killed writer is the one the next writer takes over.
std::string WorkingCopyName(const std::string& path, const std::string& suffix);

// Writes |contents| into |working| (made anew: whatever has the name is
// removed first, and a symbolic link there is not followed; a name that
// ends in "XXXXXX" is a template, those six made a name no file has, as
// mkstemp makes them, for writers that do not take turns), gives it
// |mode| and, when |uid| is not -1, the owner |uid|:|gid| as far as this
// process may, then renames it over |path|. The working copy is gone
// whether or not this succeeds. |path| should be the name through its
// links (FollowLinks) when a link is to stay a link. With |kept|, the new
// file stays open in *|kept| (the file written, even when another process
// has replaced |path| since); -1 on failure. The new file holds an flock
// until its working name is clean again, so that writers that take turns
// by a lock on the file never meet at the working name.
bool ReplaceFile(const std::string& path, const std::string& working,
                 const std::string& contents, mode_t mode, uid_t uid = static_cast<uid_t>(-1),
                 gid_t gid = static_cast<gid_t>(-1), int* kept = nullptr);

}  // namespace io

#endif  // TEMPUS_IO_FILE_IO_H_
