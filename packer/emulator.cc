/*
 * Chooses how to run a program built for another processor. Find() returns the first way that
 * works, but an emulator named by the caller is final: when it is missing, the search fails and
 * does not fall back on the others. File contents and the test for executables come through the
 * functions in System, while the binfmt_misc directory is listed directly with opendir().
 * RealSystem() supplies the functions and paths for the running machine.
 */
#include "emulator.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "files.h"
#include "inputs.h"
#include "names.h"

namespace emulator {

namespace {

// |name| in the directories of |search_path|, or "".
std::string OnPath(const std::string& name, const System& system) {
  const std::string& path = system.search_path;
  // The parts between colons are tried in order. "/a::/b" gives "/a", an empty part and "/b"; then
  // |at| is 7, past the length of 6, and the loop ends.
  for (size_t at = 0; at <= path.size();) {
    size_t end = path.find(':', at);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(at, end - at);
    // An empty part is skipped, not read as the current directory as a shell would.
    if (!dir.empty() && system.executable(dir + "/" + name)) return dir + "/" + name;
    at = end + 1;
  }
  return "";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes that binfmt_misc shows as hex digits ("7f454c46...").
std::string FromHex(const std::string& hex) {
  std::string bytes;
  // Takes two digits at a time, so an odd digit at the end is dropped. "7f45" gives the bytes 0x7f
  // and 0x45.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    // One character that is no hex digit discards the whole string. For a magic that means no
    // match, as Matches() refuses an empty one.
    if (high < 0 || low < 0) return "";
    bytes += static_cast<char>(high << 4 | low);
  }
  return bytes;
}

// The interpreter of the binfmt_misc entry |entry| (as its file reads)
// when it is enabled and its magic, under its mask, matches |head|.
std::string Matches(const std::string& entry, const std::string& head) {
  std::istringstream lines(entry);
  bool enabled = false;
  size_t offset = 0;
  std::string interpreter, magic, mask;
  for (std::string line; std::getline(lines, line);) {
    if (line == "enabled") enabled = true;
    if (line.rfind("interpreter ", 0) == 0) interpreter = line.substr(12);
    if (line.rfind("offset ", 0) == 0) offset = std::strtoul(line.c_str() + 7, nullptr, 10);
    if (line.rfind("magic ", 0) == 0) magic = FromHex(line.substr(6));
    if (line.rfind("mask ", 0) == 0) mask = FromHex(line.substr(5));
  }
  // The length check keeps head[offset + i] below inside the bytes that were read. An entry
  // without magic, such as one that goes by file extension, never matches.
  if (!enabled || interpreter.empty() || magic.empty() || offset + magic.size() > head.size())
    return "";
  for (size_t i = 0; i < magic.size(); ++i) {
    // Bytes beyond the end of the mask, or all of them when there is none, are compared in full.
    // Under a mask byte of 0xfe, a magic byte of 2 accepts both 2 and 3.
    unsigned char m = i < mask.size() ? static_cast<unsigned char>(mask[i]) : 0xff;
    if ((static_cast<unsigned char>(head[offset + i]) & m) != (static_cast<unsigned char>(magic[i]) & m))
      return "";
  }
  return interpreter;
}

std::string ByBinfmt(const std::string& tokenizer, const System& system) {
  if (system.binfmt_dir.empty()) return "";
  std::string status = system.read(system.binfmt_dir + "/status");
  // With binfmt_misc switched off as a whole, entries that still read "enabled" have no effect.
  if (status.rfind("enabled", 0) != 0) return "";
  DIR* dir = opendir(system.binfmt_dir.c_str());
  if (!dir) return "";
  // The tokenizer is read once for all entries. One whose magic reaches past byte 128 cannot
  // match.
  std::string head = system.read(tokenizer).substr(0, 128), found;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    // "status" and "register" are the kernel's control files, not entries.
    if (name == "." || name == ".." || name == "status" || name == "register") continue;
    found = Matches(system.read(system.binfmt_dir + "/" + name), head);
    if (!found.empty()) break;
  }
  closedir(dir);
  return found;
}

}  // namespace

// |choice| is written only on success and |error| only on failure, so a caller must look at the
// result first.
bool Find(const targets::Target& target, const std::string& given, const std::string& tokenizer,
          const System& system, Choice* choice, std::string* error) {
  if (!given.empty()) {
    // A slash makes |given| a path used as it stands; OnPath() has already tested a name it found,
    // so the check below matters for paths.
    std::string path = given.find('/') != std::string::npos ? given : OnPath(given, system);
    if (path.empty() || !system.executable(path)) {
      *error = "the emulator " + packer::Quoted(given) + " is not " +
               (given.find('/') != std::string::npos ? "an executable file"
                                                     : "on the search path");
      return false;
    }
    *choice = {{path}, path};
    return true;
  }
  const std::string qemu = std::string("qemu-") + target.processor;
  // The plain name is looked for in every directory before "-static" is tried, so /b/qemu-arm wins
  // over /a/qemu-arm-static.
  for (const std::string& name : {qemu, qemu + "-static"})
    if (std::string path = OnPath(name, system); !path.empty()) {
      *choice = {{path}, path};
      return true;
    }
  // The command stays empty because the kernel puts the interpreter in front itself; its path
  // serves only the description.
  if (std::string interpreter = ByBinfmt(tokenizer, system); !interpreter.empty()) {
    *choice = {{}, "binfmt_misc (" + interpreter + ")"};
    return true;
  }
  *error = std::string("packing for ") + target.name + " runs its interpreter under " + qemu +
           " (or " + qemu + "-static), which is not installed: install the package qemu-user " +
           "(or qemu-user-static), or name an emulator with --emulator PROGRAM";
  return false;
}

System RealSystem() {
  const char* path = std::getenv("PATH");
  System system;
  // The fallback is for an unset PATH. One that is set but empty stays empty and finds nothing.
  system.search_path = path ? path : "/usr/bin:/bin";
  system.executable = packer::IsExecutable;
  system.binfmt_dir = "/proc/sys/fs/binfmt_misc";
  system.read = [](const std::string& file) {  // the first 4 KiB: all that is compared
    std::string error, contents(4096, '\0');
    int fd = packer::OpenRegularFile(file, &error);
    // A file that cannot be opened or read gives -1 and so an empty string, which matches no
    // entry.
    ssize_t n = fd < 0 ? -1 : read(fd, &contents[0], contents.size());
    if (fd >= 0) close(fd);
    contents.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return contents;
  };
  return system;
}

}  // namespace emulator
