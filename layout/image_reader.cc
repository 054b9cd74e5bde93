#include "image_reader.h"

#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "block_format.h"
#include "lz_block.h"
#include "stored_form.h"

namespace {

constexpr uint32_t kEntryFixedSize = 20;
// Caps what a damaged table length can make ReadPartTable allocate, here 16 MiB.
constexpr uint32_t kMaxTable = 16u << 20;
constexpr uint32_t kMaxName = 4096;

// Every read of a file names its offset (pread): no seeks, and nothing
// goes through the stream's buffer, which would read 4 KiB where 64 bytes
// are asked for. A stream without a descriptor (fmemopen) is read as a
// stream. A file that ends sooner is a short read.
bool ReadAt(std::FILE* file, uint64_t offset, void* buffer, size_t size) {
  if (offset > INT64_MAX) return false;
  if (fileno(file) < 0)
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 &&
           std::fread(buffer, 1, size, file) == size;
  auto at = static_cast<char*>(buffer);
  while (size > 0) {
    ssize_t n = pread(fileno(file), at, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The tag and the bytes behind it in one read.
bool ReadBlock(std::FILE* file, uint64_t offset, unsigned char* tag, char* bytes, size_t size) {
  if (fileno(file) < 0 || offset > INT64_MAX)
    return ReadAt(file, offset, tag, block::kTagSize) &&
           ReadAt(file, offset + block::kTagSize, bytes, size);
  iovec parts[2] = {{tag, block::kTagSize}, {bytes, size}};
  ssize_t n = preadv(fileno(file), parts, 2, static_cast<off_t>(offset));
  if (n == static_cast<ssize_t>(block::kTagSize + size)) return true;
  return ReadAt(file, offset, tag, block::kTagSize) &&  // a short read: the rest one by one
         ReadAt(file, offset + block::kTagSize, bytes, size);
}

bool FileSize(std::FILE* file, uint64_t* size) {
  if (fileno(file) < 0) {
    if (fseeko(file, 0, SEEK_END) != 0) return false;
    off_t end = ftello(file);
    if (end < 0) return false;
    *size = static_cast<uint64_t>(end);
    return true;
  }
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || st.st_size < 0) return false;
  *size = static_cast<uint64_t>(st.st_size);
  return true;
}

bool ReadDescriptor(std::FILE* file, PackedFile* out) {
  unsigned char head[64];
  if (!ReadAt(file, 0, head, sizeof head)) return false;
  out->head.assign(reinterpret_cast<char*>(head), sizeof head);
  Descriptor& d = out->descriptor;
  const char elf_class = static_cast<char>(head[block::kClassAt]);
  d.header_offset = block::GetU32(head + block::HeaderField(elf_class));
  unsigned char bytes[block::kDescriptorSize];
  if (!ReadAt(file, d.header_offset, bytes, sizeof bytes)) return false;
  d.marked = std::memcmp(bytes + block::kMarkerAt, block::kMarker, sizeof block::kMarker) == 0;
  d.image_checksum = block::GetU32(bytes + block::kChecksumAt);
  d.table_offset = block::GetU32(bytes + block::kPartTableAt);
  d.table_length = block::GetU32(bytes + block::kPartTableAt + 4);
  d.table_checksum = block::GetU32(bytes + block::kPartTableAt + 8);
  d.block_offset = block::GetU32(bytes + block::kLocator);
  d.block_length = block::GetU32(bytes + block::kLocator + 4);
  d.stored_as = block::GetU32(bytes + block::kStoredAsAt);
  d.expanded_size = block::GetU32(bytes + block::kExpandedSizeAt);
  const char* version = reinterpret_cast<const char*>(bytes + block::kPackerVersionAt);
  d.packer_version.assign(version, strnlen(version, block::kPackerVersionSize));
  return true;
}

// The entries of the part table (none when the file has no table); false
// when the table fails its checksum or names bytes past the end of the file.
bool ReadPartTable(std::FILE* file, const Descriptor& d, uint64_t size,
                   std::vector<PartEntry>* entries) {
  entries->clear();
  if (d.table_offset == 0 && d.table_length == 0) return true;
  if (d.table_length > kMaxTable || uint64_t(d.table_offset) + d.table_length > size)
    return false;
  std::string table(d.table_length, '\0');
  if (!ReadAt(file, d.table_offset, &table[0], table.size()) ||
      block::Checksum(table.data(), table.size()) != d.table_checksum)
    return false;

  auto p = reinterpret_cast<const unsigned char*>(table.data());
  size_t at = 0;
  while (at < table.size()) {
    if (table.size() - at < kEntryFixedSize) return false;
    PartEntry entry;
    uint32_t kind = block::GetU32(p + at);
    entry.kind = static_cast<PartKind>(kind & ~kCompressedPart);
    entry.compressed = (kind & kCompressedPart) != 0;
    entry.offset = block::GetU32(p + at + 4);
    entry.length = block::GetU32(p + at + 8);
    entry.checksum = block::GetU32(p + at + 12);
    uint32_t name_length = block::GetU32(p + at + 16);
    at += kEntryFixedSize;
    if (name_length > kMaxName || name_length > table.size() - at ||
        uint64_t(entry.offset) + entry.length > size)
      return false;
    entry.name.assign(table, at, name_length);
    at += name_length;
    entries->push_back(entry);
  }
  return true;
}

}  // namespace

ReadStatus ReadPackedFile(std::FILE* file, const std::string& build_header, PackedFile* out) {
  std::fflush(file);  // what the caller wrote through the stream goes first
  if (!ReadDescriptor(file, out)) return ReadStatus::kNoHeader;
  const Descriptor& d = out->descriptor;

  // Check the extent against the file before allocating, so that a
  // damaged header never asks for gigabytes.
  uint64_t size;
  uint64_t end = uint64_t(d.block_offset) + d.block_length;
  if (d.block_length <= block::kTagSize || !FileSize(file, &size) || end > size)
    return ReadStatus::kNoImage;
  // The block's bytes go into memory of the reader's own, never run from
  // a mapping of the file: the kernel lets a running executable be
  // written and cut short (docs/packed-format.md), and the interpreter
  // must get the bytes that were checked.
  out->stored_size = d.block_length - block::kTagSize;
  ImageBuffer stored;
  try {
    stored.resize(out->stored_size);
  } catch (const std::bad_alloc&) {
    return ReadStatus::kNoImage;
  }
  if (!ReadBlock(file, d.block_offset, out->tag, stored.data(), stored.size()))
    return ReadStatus::kNoImage;
  out->image_crc = block::Checksum(stored.data(), stored.size());

  // The table is read whatever the image's verdict, for --info to show.
  bool parts = ReadPartTable(file, d, size, &out->entries);
  if (d.stored_as == block::kStoredAsIs) out->image.swap(stored);
  if (!d.marked || out->image_crc != d.image_checksum) return ReadStatus::kBadChecksum;
  if (d.stored_as != block::kStoredAsIs) {
    if (d.stored_as != block::kStoredCompressed || d.expanded_size == 0 ||
        d.expanded_size > MostExpanded(stored.size()))
      return ReadStatus::kNoImage;
    try {
      out->image.resize(d.expanded_size);
    } catch (const std::bad_alloc&) {
      return ReadStatus::kNoImage;
    }
    if (!lz::Expand(stored.data(), stored.size(), out->image.data(), out->image.size()))
      return ReadStatus::kNoImage;
  }
  if (!MadeBy(build_header, out->image.data(), out->image.size())) return ReadStatus::kOtherBuild;
  return parts ? ReadStatus::kOk : ReadStatus::kBadParts;
}

bool MadeBy(const std::string& build_header, const char* image, size_t size) {
  // The size test comes first so that memcmp stays inside the image.
  return size > build_header.size() &&
         std::memcmp(image, build_header.data(), build_header.size()) == 0;
}

bool ReadPart(std::FILE* file, const PartEntry& entry, std::string* data) {
  std::fflush(file);
  data->assign(entry.length, '\0');
  if (entry.length > 0 && !ReadAt(file, entry.offset, &(*data)[0], entry.length)) return false;
  if (block::Checksum(data->data(), data->size()) != entry.checksum) return false;
  if (!entry.compressed) return true;
  if (data->size() < 4) return false;
  auto bytes = reinterpret_cast<const unsigned char*>(data->data());
  uint32_t expanded_size = block::GetU32(bytes);
  if (expanded_size > MostExpanded(data->size() - 4)) return false;
  std::string expanded;
  try {
    expanded.resize(expanded_size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!lz::Expand(data->data() + 4, data->size() - 4, &expanded[0], expanded.size())) return false;
  data->swap(expanded);
  return true;
}
