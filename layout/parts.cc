#include "parts.h"

#include <zlib.h>

#include <cctype>
#include <cstring>

#include "block_format.h"

namespace {

constexpr uint32_t kEntryFixedSize = 20;
constexpr uint32_t kMaxTable = 16u << 20;
constexpr uint32_t kMaxName = 4096;

void AppendU32(std::string* out, uint32_t v) {
  unsigned char b[4];
  block::PutU32(b, v);
  out->append(reinterpret_cast<char*>(b), 4);
}

bool ReadAt(std::FILE* file, uint64_t offset, void* buffer, size_t size) {
  if (offset > INT64_MAX || fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0)
    return false;
  return std::fread(buffer, 1, size, file) == size;
}

uint64_t FileSize(std::FILE* file) {
  if (fseeko(file, 0, SEEK_END) != 0) return 0;
  off_t end = ftello(file);
  return end < 0 ? 0 : static_cast<uint64_t>(end);
}

}  // namespace

std::string CallName(const std::string& file_name) {
  std::string name = file_name.substr(file_name.rfind('/') + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

bool AddParts(const std::vector<Part>& parts, std::string* packed, std::string* error) {
  if (parts.empty()) return true;
  uint64_t table_length = 0, data_length = 0;
  for (const Part& part : parts) {
    table_length += kEntryFixedSize + part.name.size();
    data_length += part.data.size();
  }
  uint64_t table_offset = packed->size();
  if (table_offset + table_length + data_length > UINT32_MAX) {
    *error = "the program and its modules are too large";
    return false;
  }
  std::string table, data;
  uint64_t at = table_offset + table_length;
  for (const Part& part : parts) {
    AppendU32(&table, static_cast<uint32_t>(part.kind));
    AppendU32(&table, static_cast<uint32_t>(at));
    AppendU32(&table, static_cast<uint32_t>(part.data.size()));
    AppendU32(&table, block::Checksum(part.data.data(), part.data.size()));
    AppendU32(&table, static_cast<uint32_t>(part.name.size()));
    table += part.name;
    at += part.data.size();
  }
  for (const Part& part : parts) data += part.data;

  auto bytes = reinterpret_cast<unsigned char*>(&(*packed)[0]);
  const char elf_class = static_cast<char>(bytes[block::kClassAt]);
  uint32_t h = block::GetU32(bytes + block::HeaderField(elf_class));
  unsigned char* field = bytes + h + block::kPartTableAt;
  block::PutU32(field, static_cast<uint32_t>(table_offset));
  block::PutU32(field + 4, static_cast<uint32_t>(table.size()));
  block::PutU32(field + 8, block::Checksum(table.data(), table.size()));
  *packed += table;
  *packed += data;
  return true;
}

bool ReadDescriptor(std::FILE* file, Descriptor* out) {
  unsigned char field[4];
  if (!ReadAt(file, block::kClassAt, field, 1) ||
      !ReadAt(file, block::HeaderField(static_cast<char>(field[0])), field, 4))
    return false;
  out->header_offset = block::GetU32(field);
  unsigned char d[block::kDescriptorSize];
  if (!ReadAt(file, out->header_offset, d, sizeof d)) return false;
  out->marked = std::memcmp(d + block::kMarkerAt, block::kMarker, sizeof block::kMarker) == 0;
  out->image_checksum = block::GetU32(d + block::kChecksumAt);
  out->table_offset = block::GetU32(d + block::kPartTableAt);
  out->table_length = block::GetU32(d + block::kPartTableAt + 4);
  out->table_checksum = block::GetU32(d + block::kPartTableAt + 8);
  out->block_offset = block::GetU32(d + block::kLocator);
  out->block_length = block::GetU32(d + block::kLocator + 4);
  return true;
}

PartsStatus ReadPartTable(std::FILE* file, const Descriptor& descriptor,
                          std::vector<PartEntry>* entries) {
  entries->clear();
  if (descriptor.table_offset == 0 && descriptor.table_length == 0) return PartsStatus::kOk;
  uint64_t size = FileSize(file);
  if (descriptor.table_length > kMaxTable ||
      uint64_t(descriptor.table_offset) + descriptor.table_length > size)
    return PartsStatus::kDamaged;
  std::string table(descriptor.table_length, '\0');
  if (!ReadAt(file, descriptor.table_offset, &table[0], table.size()) ||
      block::Checksum(table.data(), table.size()) != descriptor.table_checksum)
    return PartsStatus::kDamaged;

  auto p = reinterpret_cast<const unsigned char*>(table.data());
  size_t at = 0;
  while (at < table.size()) {
    if (table.size() - at < kEntryFixedSize) return PartsStatus::kDamaged;
    PartEntry entry;
    entry.kind = static_cast<PartKind>(block::GetU32(p + at));
    entry.offset = block::GetU32(p + at + 4);
    entry.length = block::GetU32(p + at + 8);
    entry.checksum = block::GetU32(p + at + 12);
    uint32_t name_length = block::GetU32(p + at + 16);
    at += kEntryFixedSize;
    if (name_length > kMaxName || name_length > table.size() - at ||
        uint64_t(entry.offset) + entry.length > size)
      return PartsStatus::kDamaged;
    entry.name.assign(table, at, name_length);
    at += name_length;
    entries->push_back(entry);
  }
  return PartsStatus::kOk;
}

bool ReadPart(std::FILE* file, const PartEntry& entry, std::string* data) {
  data->assign(entry.length, '\0');
  if (entry.length > 0 && !ReadAt(file, entry.offset, &(*data)[0], entry.length)) return false;
  return block::Checksum(data->data(), data->size()) == entry.checksum;
}

bool StreamChecksum(std::FILE* file, uint64_t offset, uint64_t length, uint32_t* checksum) {
  if (offset > INT64_MAX || fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0)
    return false;
  uLong crc = crc32(0L, Z_NULL, 0);
  unsigned char buffer[65536];
  while (length > 0) {
    size_t n = length < sizeof buffer ? static_cast<size_t>(length) : sizeof buffer;
    if (std::fread(buffer, 1, n, file) != n) return false;
    crc = crc32(crc, buffer, static_cast<uInt>(n));
    length -= n;
  }
  *checksum = static_cast<uint32_t>(crc);
  return true;
}
