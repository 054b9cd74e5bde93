#include "info.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "block_format.h"
#include "inputs.h"
#include "parts.h"
#include "stub_mark.h"
#include "tokenize.h"

namespace {

// The interpreter version recorded at the start of an image.
std::string VersionAt(std::FILE* file, uint64_t offset, uint64_t length) {
  std::string head(length < 96 ? length : 96, '\0');
  if (head.empty() || fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0 ||
      std::fread(&head[0], 1, head.size(), file) != head.size())
    return "";
  return ImageVersion(head);
}

// The architecture the file's stub is built for, from its ELF header.
std::string TargetOf(std::FILE* file) {
  std::string header(52, '\0');  // through e_flags of either class
  if (fseeko(file, 0, SEEK_SET) != 0 || std::fread(&header[0], 1, header.size(), file) !=
                                            header.size())
    return "";
  return stub::MachineName(header);
}

const char* KindName(PartKind kind) {
  switch (kind) {
    case PartKind::kProgram:
      return "program";
    case PartKind::kModuleImage:
      return "module";
    case PartKind::kModuleSource:
      return "module";
  }
  return "unknown";
}

void Row(std::FILE* out, const char* what, const std::string& name, const char* part,
         unsigned long long size, bool ok, const std::string& version) {
  const char* state = ok ? "matches" : "MISMATCH";
  if (version.empty())
    std::fprintf(out, "  %-8s %-20s %-6s %10llu  %s\n", what, name.c_str(), part, size, state);
  else
    std::fprintf(out, "  %-8s %-20s %-6s %10llu  %-8s  %s\n", what, name.c_str(), part, size,
                 state, version.c_str());
}

struct Closer {
  std::FILE* file;
  ~Closer() { std::fclose(file); }
};

}  // namespace

InfoResult ShowInfo(const std::string& path, std::FILE* out, std::string* error) {
  std::string why;
  int fd = path.empty() ? -1 : OpenRegularFile(path, &why);
  std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "rb");
  if (!file) {
    if (fd >= 0) close(fd);
    *error = path.empty() ? "no file given to --info (an empty name)"
                          : "cannot read '" + path + "': " + why;
    return InfoResult::kFailed;
  }
  Closer closer{file};

  Descriptor d;
  uint64_t size = fseeko(file, 0, SEEK_END) == 0 ? static_cast<uint64_t>(ftello(file)) : 0;
  if (!ReadDescriptor(file, &d) || !d.marked || d.block_length <= block::kTagSize ||
      uint64_t(d.block_offset) + d.block_length > size) {
    *error = "'" + path + "' holds no script image";
    return InfoResult::kFailed;
  }
  unsigned char tag[block::kTagSize] = {};
  uint32_t crc = 0;
  uint64_t image_at = uint64_t(d.block_offset) + block::kTagSize;
  uint64_t image_size = d.block_length - block::kTagSize;
  if (fseeko(file, d.block_offset, SEEK_SET) != 0 ||
      std::fread(tag, 1, sizeof tag, file) != sizeof tag ||
      !StreamChecksum(file, image_at, image_size, &crc)) {
    *error = "cannot read '" + path + "': " + std::strerror(errno);
    return InfoResult::kFailed;
  }
  bool all_match = crc == d.image_checksum;
  std::fprintf(out, "file:           %s\n", path.c_str());
  std::fprintf(out, "target:         %s\n", TargetOf(file).c_str());
  std::fprintf(out, "header offset:  %u\n", d.header_offset);
  std::fprintf(out, "block offset:   %u\n", d.block_offset);
  std::fprintf(out, "block length:   %u\n", d.block_length);
  std::fprintf(out, "tag:            %02X %02X %02X %02X\n", tag[0], tag[1], tag[2], tag[3]);
  std::fprintf(out, "image size:     %llu\n", static_cast<unsigned long long>(image_size));
  std::fprintf(out, "interpreter:    %s\n", VersionAt(file, image_at, image_size).c_str());
  std::fprintf(out, "checksum:       %s (crc32 %08x)\n", all_match ? "matches" : "MISMATCH", crc);

  std::vector<PartEntry> entries;
  if (ReadPartTable(file, d, &entries) != PartsStatus::kOk) {
    std::fprintf(out, "part table:     MISMATCH (damaged or cut short)\n");
    return InfoResult::kDamaged;
  }
  if (entries.empty()) return all_match ? InfoResult::kMatches : InfoResult::kDamaged;

  // Every stored image and source, the program's first.
  std::fprintf(out, "stored:\n");
  std::fprintf(out, "  %-8s %-20s %-6s %10s  %s\n", "what", "name", "part", "size",
               "checksum  interpreter");
  for (const PartEntry& e : entries) {
    bool image = e.kind == PartKind::kModuleImage;
    if (e.kind == PartKind::kProgram) {
      Row(out, "program", e.name, "image", image_size, crc == d.image_checksum,
          VersionAt(file, image_at, image_size));
      if (e.length == 0) continue;
    }
    uint32_t part_crc = 0;
    bool ok = StreamChecksum(file, e.offset, e.length, &part_crc) && part_crc == e.checksum;
    all_match = all_match && ok;
    Row(out, KindName(e.kind), e.name, image ? "image" : "source", e.length, ok,
        image ? VersionAt(file, e.offset, e.length) : "");
  }
  return all_match ? InfoResult::kMatches : InfoResult::kDamaged;
}
