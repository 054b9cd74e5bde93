/*
 * Reads an image's nodes in place, by offset. Open checks the version, the word size and the node
 * table, and the other Tree methods rely on the bounds it stores. At decodes one node; Literal,
 * Literals and Arguments test each index with Has before they call At, so a link outside the table
 * ends the walk there.
 */
#include "image_tree.h"

#include <cstring>

#include "internals.h"

namespace image_tree {
namespace {

using namespace interp::image;

// The version text that opens an image, after the 32-byte title.
constexpr size_t kVersionAt = 32, kVersionSize = 64;

// Copies the bytes because |at| need not be aligned; the caller must make sure that eight bytes
// lie there.
uint64_t Word(const std::string& image, size_t at) {
  uint64_t value;
  std::memcpy(&value, image.data() + at, sizeof value);
  return value;
}

// Both enums use the same names with different numbers, so each name is qualified.
NodeType Kind(uint32_t type) {
  switch (type) {
    case interp::image::kCall: return image_tree::kCall;
    case interp::image::kInterpret: return image_tree::kInterpret;
    case interp::image::kLabel: return image_tree::kLabel;
    case interp::image::kTrace: return image_tree::kTrace;
    case interp::image::kString: return image_tree::kString;
    case interp::image::kStringFunction: return image_tree::kStringFunction;
    case interp::image::kSymbolFunction: return image_tree::kSymbolFunction;
    case interp::image::kArgumentList: return image_tree::kArgumentList;
    case interp::image::kConstantArguments: return image_tree::kConstantArguments;
    default: return kOther;
  }
}

}  // namespace

std::string ImageVersion(const std::string& image) {
  if (image.size() < kVersionAt + kVersionSize) return "";
  std::string text = image.substr(kVersionAt, kVersionSize);
  return text.substr(0, std::strlen(text.c_str()));
}

bool Tree::Open(const std::string& image) {
  image_ = &image;
  // The count stays 0 until every check has passed, so after a failed Open, Has refuses every
  // index.
  count_ = 0;
  if (image.size() < kNodeTableAt + 8 || ImageVersion(image) != interp::kVerifiedVersion ||
      Word(image, kArchitectureAt) != 1 || Word(image, kArchitectureAt + 8) != 2)
    return false;
  size_t count = Word(image, kNodeCountAt);
  table_ = Word(image, kNodeTableAt);
  // Dividing the room left avoids count * kNodeSize, which could overflow; testing table_ first
  // keeps the subtraction from wrapping.
  if (table_ > image.size() || count > (image.size() - table_) / kNodeSize) return false;
  for (size_t i = 0; i < count; ++i)  // each node knows its own index
    if (Word(image, table_ + i * kNodeSize + kIndexAt) != i) return false;
  count_ = count;
  return true;
}

Node Tree::At(size_t i) const {
  Node node;
  size_t at = table_ + i * kNodeSize;
  uint32_t type;
  std::memcpy(&type, image_->data() + at, sizeof type);
  node.type = Kind(type);
  // Its source line, kept where a running clause keeps it (the same record).
  std::memcpy(&node.line, image_->data() + at + interp::kClauseLineAt, sizeof node.line);
  for (int c = 0; c < 4; ++c)
    node.child[c] = static_cast<int64_t>(Word(*image_, at + kChildrenAt + 8 * c));
  uint64_t name = Word(*image_, at + kNameAt);
  // Zero means no name. The bounds are compared by subtraction, so a huge offset or length cannot
  // wrap; a string that runs past the image leaves the name empty.
  if (name != 0 && name <= image_->size() - 8) {
    uint64_t length = Word(*image_, name);
    if (length <= image_->size() - name - 8) node.name.emplace(image_->data() + name + 8, length);
  }
  return node;
}

std::optional<std::string> Tree::Literal(int64_t i) const {
  if (!Has(i)) return std::nullopt;
  Node node = At(static_cast<size_t>(i));
  return node.type == kString ? node.name : std::nullopt;
}

void Tree::Literals(int64_t i, std::vector<std::string>* out) const { Literals(i, out, 0); }

void Tree::Literals(int64_t i, std::vector<std::string>* out, int depth) const {
  // The limit bounds the recursion when child links form a cycle.
  if (!Has(i) || depth > 1000) return;
  if (std::optional<std::string> text = Literal(i)) out->push_back(*text);
  for (int64_t c : At(static_cast<size_t>(i)).child) Literals(c, out, depth + 1);
}

std::vector<std::optional<std::string>> Tree::Arguments(int64_t i) const {
  std::vector<std::optional<std::string>> arguments;
  // A list cannot have more links than there are nodes, so counting them ends one that loops.
  for (size_t n = 0; Has(i) && n < count_; ++n) {
    Node list = At(static_cast<size_t>(i));
    if (list.type != kArgumentList && list.type != kConstantArguments) break;
    // Only a first node with neither argument nor rest means no arguments; later in the list it
    // adds an empty entry, which keeps the positions right.
    if (list.child[0] == kNone && list.child[1] == kNone && arguments.empty()) break;  // ()
    arguments.push_back(Literal(list.child[0]));
    i = list.child[1];
  }
  return arguments;
}

}  // namespace image_tree
