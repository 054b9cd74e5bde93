/*
 * Appends a table of parts and the parts themselves to a packed file held in memory, and derives
 * the name a module is called by. AddParts goes over the parts twice: first to fix each stored
 * form and add up the lengths, then to write entries whose offsets need those sums. The file is
 * changed only after the size check, so a refusal leaves it as it was.
 */
#include "parts.h"

#include <cctype>

#include "block_format.h"
#include "stored_form.h"

namespace {

// Five 4-byte fields. This must agree with the AppendU32 calls in AddParts, or the parts' offsets
// come out wrong.
constexpr uint32_t kEntryFixedSize = 20;

void AppendU32(std::string* out, uint32_t v) {
  unsigned char b[4];
  block::PutU32(b, v);
  out->append(reinterpret_cast<char*>(b), 4);
}

}  // namespace

std::string CallName(const std::string& file_name) {
  std::string name = file_name.substr(file_name.rfind('/') + 1);
  size_t dot = name.rfind('.');
  // A dot in front starts no extension, so .hidden keeps its name.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

bool AddParts(const std::vector<Part>& parts, std::string* packed, std::string* error) {
  if (parts.empty()) return true;
  std::vector<std::string> stored(parts.size());
  std::vector<bool> compressed(parts.size());
  uint64_t table_length = 0, data_length = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    bool shrunk = false;
    stored[i] = StoredForm(parts[i].data, &shrunk);
    if (shrunk) {
      unsigned char size[4];
      block::PutU32(size, static_cast<uint32_t>(parts[i].data.size()));
      stored[i].insert(0, reinterpret_cast<char*>(size), 4);
    }
    compressed[i] = shrunk;
    table_length += kEntryFixedSize + parts[i].name.size();
    data_length += stored[i].size();
  }
  uint64_t table_offset = packed->size();
  // The sum is taken in 64 bits, and within the limit the 32-bit casts of the second pass lose
  // nothing.
  if (table_offset + table_length + data_length > UINT32_MAX) {
    *error = "the program and its modules are too large";
    return false;
  }
  std::string table, data;
  // With a 1000-byte file and one part named main.rex, the table takes 20 + 8 bytes and the part
  // starts at 1028.
  uint64_t at = table_offset + table_length;
  for (size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    AppendU32(&table, static_cast<uint32_t>(part.kind) | (compressed[i] ? kCompressedPart : 0));
    AppendU32(&table, static_cast<uint32_t>(at));
    AppendU32(&table, static_cast<uint32_t>(stored[i].size()));
    AppendU32(&table, block::Checksum(stored[i].data(), stored[i].size()));
    AppendU32(&table, static_cast<uint32_t>(part.name.size()));
    table += part.name;
    at += stored[i].size();
  }
  for (const std::string& bytes : stored) data += bytes;

  // The descriptor is filled in before the appends below, which may move the string's buffer and
  // leave these pointers dangling.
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
