/*
 * Appends the part table and then the parts' bytes to a packed file, and records the table's
 * offset, length and checksum in the descriptor. Sizes are summed first, because entries hold
 * offsets from the start of the file and a result too large for 32 bits must be refused before the
 * file is touched.
 */
#include "parts.h"

#include <cctype>

#include "block_format.h"

namespace {

constexpr uint32_t kEntryFixedSize = 20;

void AppendU32(std::string* out, uint32_t v) {
  unsigned char b[4];
  block::PutU32(b, v);
  out->append(reinterpret_cast<char*>(b), 4);
}

}  // namespace

std::string CallName(const std::string& file_name) {
  // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole name is kept.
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
  // The first part starts right behind the table: a table at 1000 with two 4-byte names takes 48
  // bytes, so at begins at 1048.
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

  // These pointers must be used before the appends below, which may move the string's storage.
  auto bytes = reinterpret_cast<unsigned char*>(&(*packed)[0]);
  uint32_t h = block::GetU32(bytes + block::HeaderField(static_cast<char>(bytes[block::kClassAt])));
  unsigned char* field = bytes + h + block::kPartTableAt;
  block::PutU32(field, static_cast<uint32_t>(table_offset));
  block::PutU32(field + 4, static_cast<uint32_t>(table.size()));
  block::PutU32(field + 8, block::Checksum(table.data(), table.size()));
  *packed += table;
  *packed += data;
  return true;
}
