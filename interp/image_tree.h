// The parse tree that an image holds: the interpreter's own records of a
// program it has parsed, written out as they lie in memory, for the
// interpreter build that this program is linked with (internals.h); any
// other image is refused.
#ifndef TEMPUS_INTERP_IMAGE_TREE_H_
#define TEMPUS_INTERP_IMAGE_TREE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace image_tree {

// The kinds of node read here; every other node is kOther.
enum NodeType {
  kOther,
  kCall,               // CALL name ...
  kInterpret,          // INTERPRET expression
  kLabel,
  kTrace,              // TRACE setting, or TRACE VALUE expression
  kString,             // a literal string
  kStringFunction,     // 'name'(...), and CALL 'name' ...
  kSymbolFunction,     // name(...)
  kArgumentList,       // one argument and the rest of the list
  kConstantArguments,  // the same, of constant arguments
};

constexpr int64_t kNone = -1;  // no node

// The interpreter's version text as an image of any build records it
// (after its 32-byte title), or "" when it is too short to hold one.
std::string ImageVersion(const std::string& image);

struct Node {
  NodeType type;
  int32_t line;                     // the source line it was parsed from
  std::optional<std::string> name;  // a symbol's in upper case, a string's as written
  int64_t child[4];                 // node indices, or kNone
};

class Tree {
 public:
  // False when |image| is not an image of this build's interpreter, or
  // its tables do not lie inside it. |image| must outlive the tree.
  bool Open(const std::string& image);

  size_t size() const { return count_; }
  bool Has(int64_t i) const { return i >= 0 && static_cast<size_t>(i) < count_; }
  Node At(size_t i) const;

  // The string that node |i| is, when it is a literal string.
  std::optional<std::string> Literal(int64_t i) const;
  // Every literal string in the expression under node |i|.
  void Literals(int64_t i, std::vector<std::string>* out) const;
  // The arguments of a call whose list starts at node |i|: each one's text
  // when it is a literal string.
  std::vector<std::optional<std::string>> Arguments(int64_t i) const;

 private:
  void Literals(int64_t i, std::vector<std::string>* out, int depth) const;
  const std::string* image_ = nullptr;
  size_t count_ = 0, table_ = 0;
};

}  // namespace image_tree

#endif  // TEMPUS_INTERP_IMAGE_TREE_H_
