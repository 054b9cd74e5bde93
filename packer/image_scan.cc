#include "image_scan.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>

#include "inputs.h"
#include "parts.h"
#include "source.h"
#include "tokenize.h"

namespace {

// An image, as this interpreter build writes it: a header, a table of
// source lines, a table of parse-tree nodes and the strings they name.
// Every link (a node's children, its next clause, its name) is an offset:
// a node's index, or a string's place from the image's start. The node
// types that the scan reads are the interpreter's own numbers.
constexpr size_t kCountsAt = 0xe0;  // OverallSize, version, lines, table, nodes, root, tree
constexpr size_t kNodeSize = 96;
constexpr int64_t kNone = -1;
// The interpreter version whose images are laid out so (its tests read
// images of this build's interpreter).
const char kVerifiedVersion[] = "REXX-Regina_3.6 5.00 31 Dec 2011";

enum NodeType : uint32_t {
  kCall = 8,             // CALL name ...
  kInterpret = 20,       // INTERPRET expression
  kLabel = 22,
  kTrace = 56,           // TRACE setting, or TRACE VALUE expression
  kString = 79,          // a literal string
  kStringFunction = 84,  // 'name'(...), and CALL 'name' ...
  kSymbolFunction = 85,  // name(...)
  kArgumentList = 94,    // one argument and the rest of the list
  kConstantArguments = 121,
};

struct Node {
  uint32_t type;
  uint64_t name;  // offset of a counted string, or 0
  int64_t child[4];
  uint64_t index;
};

uint64_t Word(const std::string& image, size_t at) {
  uint64_t value;
  std::memcpy(&value, image.data() + at, sizeof value);
  return value;
}

class Tree {
 public:
  bool Open(const std::string& image) {
    image_ = &image;
    if (image.size() < kCountsAt + 7 * 8 || ImageVersion(image) != kVerifiedVersion ||
        Word(image, 0x60) != 1 || Word(image, 0x68) != 2)
      return false;
    count_ = Word(image, kCountsAt + 32);
    table_ = Word(image, kCountsAt + 48);
    if (table_ > image.size() || count_ > (image.size() - table_) / kNodeSize) return false;
    for (size_t i = 0; i < count_; ++i)  // each node knows its own index
      if (At(i).index != i) return false;
    return true;
  }
  size_t size() const { return count_; }

  Node At(size_t i) const {
    Node node;
    size_t at = table_ + i * kNodeSize;
    std::memcpy(&node.type, image_->data() + at, sizeof node.type);
    node.name = Word(*image_, at + 24);
    for (int c = 0; c < 4; ++c) node.child[c] = static_cast<int64_t>(Word(*image_, at + 40 + 8 * c));
    node.index = Word(*image_, at + 88);
    return node;
  }
  bool Has(int64_t i) const { return i != kNone && i >= 0 && static_cast<size_t>(i) < count_; }

  // A node's name; false when it has none or it lies outside the image.
  bool Name(const Node& node, std::string* name) const {
    if (node.name == 0 || node.name > image_->size() - 8) return false;
    uint64_t length = Word(*image_, node.name);
    if (length > image_->size() - node.name - 8) return false;
    name->assign(image_->data() + node.name + 8, length);
    return true;
  }

  // The string that node |i| is, when it is a literal string.
  std::optional<std::string> Literal(int64_t i) const {
    std::string text;
    if (Has(i) && At(i).type == kString && Name(At(i), &text)) return text;
    return std::nullopt;
  }

  // Every literal string in the expression under node |i|.
  void Literals(int64_t i, std::vector<std::string>* out, int depth = 0) const {
    if (!Has(i) || depth > 1000) return;
    Node node = At(i);
    if (std::optional<std::string> text = Literal(i)) out->push_back(*text);
    for (int64_t c : node.child) Literals(c, out, depth + 1);
  }

  // The arguments of a call whose list starts at node |i|.
  std::vector<std::optional<std::string>> Arguments(int64_t i) const {
    std::vector<std::optional<std::string>> arguments;
    for (size_t n = 0; Has(i) && n < count_; ++n) {
      Node list = At(i);
      if (list.type != kArgumentList && list.type != kConstantArguments) break;
      if (list.child[0] == kNone && list.child[1] == kNone && arguments.empty()) break;  // ()
      arguments.push_back(Literal(list.child[0]));
      i = list.child[1];
    }
    return arguments;
  }

 private:
  const std::string* image_ = nullptr;
  size_t count_ = 0, table_ = 0;
};

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Whether a TRACE setting shows clauses: any but Off and Normal (with or
// without its ? and ! prefixes) and a number (which only skips pauses).
bool ShowsClauses(const std::string& setting) {
  std::string letters = Upper(setting);
  letters.erase(0, letters.find_first_not_of("?! "));
  if (letters.empty()) return false;
  if (letters.find_first_not_of("0123456789+- ") == std::string::npos) return false;
  return letters[0] != 'O' && letters[0] != 'N';
}

// The interpreter's built-in functions, as it names them. Those of
// OPTIONS AREXX_BIFS are here too: a program may turn them on.
const char* const kBuiltIns[] = {
    "ABBREV", "ABS", "ADDRESS", "ARG", "B2C", "B2X", "BEEP", "BITAND", "BITCHG", "BITCLR",
    "BITCOMP", "BITOR", "BITSET", "BITTST", "BITXOR", "BUFTYPE", "C2B", "C2D", "C2X", "CD",
    "CENTER", "CENTRE", "CHANGESTR", "CHARIN", "CHAROUT", "CHARS", "CHDIR", "CLOSE", "COMPARE",
    "COMPRESS", "CONDITION", "COPIES", "COUNTSTR", "CRYPT", "D2C", "D2X", "DATATYPE", "DATE",
    "DELSTR", "DELWORD", "DESBUF", "DIGITS", "DIRECTORY", "DROPBUF", "EOF", "ERRORTEXT",
    "EXISTS", "EXPORT", "FILESPEC", "FIND", "FORK", "FORM", "FORMAT", "FREESPACE", "FUZZ",
    "GETCALLSTACK", "GETENV", "GETPATH", "GETPID", "GETSPACE", "GETTID", "HASH", "IMPORT",
    "INDEX", "INSERT", "JUSTIFY", "LASTPOS", "LEFT", "LENGTH", "LINEIN", "LINEOUT", "LINES",
    "LOWER", "MAKEBUF", "MAX", "MIN", "OPEN", "OVERLAY", "POOLID", "POPEN", "POS", "PUTENV",
    "QUALIFY", "QUEUED", "RANDOM", "RANDU", "READCH", "READLN", "REVERSE", "RIGHT", "RXFUNCADD",
    "RXFUNCDROP", "RXFUNCERRMSG", "RXFUNCQUERY", "RXQUEUE", "SEEK", "SHOW", "SIGN", "SLEEP",
    "SOURCELINE", "SPACE", "STATE", "STORAGE", "STREAM", "STRIP", "SUBSTR", "SUBWORD", "SYMBOL",
    "TIME", "TRACE", "TRACEBACK", "TRANSLATE", "TRIM", "TRUNC", "UNAME", "UNIXERROR", "UPPER",
    "USERID", "VALUE", "VERIFY", "WORD", "WORDINDEX", "WORDLENGTH", "WORDPOS", "WORDS",
    "WRITECH", "WRITELN", "X2B", "X2C", "X2D", "XRANGE",
};

bool IsBuiltIn(const std::string& name) {
  for (const char* builtin : kBuiltIns)
    if (name == builtin) return true;
  return false;
}

// The functions of the RexxUtil library built into the launcher, as
// rexxutil/ registers them (its test keeps the two lists the same).
const char* const kRexxUtil[] = {
    "SysAddRexxMacro", "SysBootDrive", "SysClearRexxMacroSpace", "SysCloseEventSem",
    "SysCloseMutexSem", "SysCls", "SysCopyObject", "SysCreateEventSem", "SysCreateMutexSem",
    "SysCreateShadow", "SysCurPos", "SysCurState", "SysDriveInfo", "SysDriveMap",
    "SysDropFuncs", "SysDropRexxMacro", "SysDumpVariables", "SysFileDelete", "SysFileSearch",
    "SysFileSystemType", "SysFileTree", "SysFromUnicode", "SysGetErrortext",
    "SysGetFileDateTime", "SysGetKey", "SysIni", "SysLinVer", "SysLoadFuncs",
    "SysLoadRexxMacroSpace", "SysMkDir", "SysMoveObject", "SysOpenEventSem", "SysOpenMutexSem",
    "SysOS2Ver", "SysPostEventSem", "SysPulseEventSem", "SysQueryProcess", "SysQueryRexxMacro",
    "SysReleaseMutexSem", "SysReorderRexxMacro", "SysRequestMutexSem", "SysResetEventSem",
    "SysRmDir", "SysSaveRexxMacroSpace", "SysSearchPath", "SysSetFileDateTime",
    "SysSetPriority", "SysSleep", "SysStemCopy", "SysStemDelete", "SysStemInsert",
    "SysStemSort", "SysSwitchSession", "SysSystemDirectory", "SysTempFileName",
    "SysTextScreenRead", "SysTextScreenSize", "SysToUnicode", "SysUtilVersion", "SysVersion",
    "SysVolumeLabel", "SysWaitEventSem", "SysWaitNamedPipe", "SysWinDecryptFile",
    "SysWinEncryptFile", "SysWinVer",
};

bool IsRexxUtil(const std::string& name) {
  for (const char* function : kRexxUtil)
    if (strcasecmp(name.c_str(), function) == 0) return true;
  return false;
}

bool IsRexxUtilLibrary(const std::string& library) {
  return strcasecmp(library.c_str(), "rexxutil") == 0 ||
         strcasecmp(library.c_str(), "regutil") == 0;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A call of SOURCELINE that reaches the built-in: by its name in upper
// case, and by a symbol only when no label of the file takes it.
bool CallsBuiltInSourceline(const ImageScan& scan) {
  for (const RoutineCall& call : scan.calls)
    if (call.name == "SOURCELINE" && (call.by_string || !Has(scan.labels, "SOURCELINE")))
      return true;
  return false;
}

bool MentionsSourceline(const std::string& text) {
  return Upper(text).find("SOURCELINE") != std::string::npos;
}

std::string Join(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) text += (text.empty() ? "" : ", ") + InputName(path);
  return text;
}

struct Scanned {
  bool readable;
  ImageScan scan;
};

// Where a routine called by a file is answered, when no file given answers
// it: a registered function (RxFuncAdd, RexxUtil), or the search path.
struct Answers {
  std::set<std::string> files;       // call names of the program and modules
  std::set<std::string> registered;  // upper case
  bool other_library = false;        // a library rxpack cannot see into
};

Answers AnswersOf(const std::vector<std::string>& paths, const std::vector<Scanned>& scans) {
  Answers answers;
  for (const std::string& path : paths) answers.files.insert(CallName(path));
  for (const Scanned& file : scans)
    for (const RoutineCall& call : file.scan.calls) {
      if (Upper(call.name) != "RXFUNCADD") continue;
      const auto& args = call.arguments;
      if (!args.empty() && args[0]) answers.registered.insert(Upper(*args[0]));
      if (args.size() < 2 || !args[1] || !IsRexxUtilLibrary(*args[1]))
        answers.other_library = true;
    }
  return answers;
}

bool Answered(const RoutineCall& call, const ImageScan& scan, const Answers& answers) {
  if (!call.by_string && Has(scan.labels, call.name)) return true;
  if (IsBuiltIn(call.name) || IsRexxUtil(call.name)) return true;
  std::string name = Upper(call.name);
  return answers.files.count(name) || answers.registered.count(name);
}

bool Calls(const ImageScan& scan, const std::string& call_name) {
  for (const RoutineCall& call : scan.calls)
    if (Upper(call.name) == call_name) return true;
  return false;
}

}  // namespace

bool ScanImage(const std::string& image, ImageScan* scan) {
  *scan = ImageScan();
  Tree tree;
  if (!tree.Open(image)) return false;
  for (size_t i = 0; i < tree.size(); ++i) {
    Node node = tree.At(i);
    std::string name;
    bool named = tree.Name(node, &name);
    switch (node.type) {
      case kCall:
      case kSymbolFunction:
      case kStringFunction:
        if (named)
          scan->calls.push_back(
              {name, node.type == kStringFunction, tree.Arguments(node.child[0])});
        break;
      case kLabel:
        if (named) scan->labels.push_back(name);
        break;
      case kInterpret:
        if (std::optional<std::string> text = tree.Literal(node.child[0])) {
          scan->interpreted.push_back(*text);
        } else {
          scan->built.emplace_back();
          tree.Literals(node.child[0], &scan->built.back());
        }
        break;
      case kTrace:  // TRACE VALUE gives an expression, a setting a name
        if (named ? ShowsClauses(name) : tree.Has(node.child[0])) scan->traces = true;
        break;
      default:
        break;
    }
  }
  for (const RoutineCall& call : scan->calls)
    if (call.name == "TRACE" && !call.by_string && !Has(scan->labels, "TRACE") &&
        !call.arguments.empty() && (!call.arguments[0] || ShowsClauses(*call.arguments[0])))
      scan->traces = true;
  return true;
}

bool NeedsSource(const ImageScan& scan) {
  if (CallsBuiltInSourceline(scan)) return true;
  for (const std::string& text : scan.interpreted)
    if (CallsSourceline(text)) return true;
  for (const std::vector<std::string>& strings : scan.built)
    for (const std::string& text : strings)
      if (MentionsSourceline(text)) return true;
  return false;
}

PackScan ScanForPacking(const std::vector<PackInput>& files, SourcePolicy policy) {
  PackScan result;
  std::vector<std::string> paths;
  std::vector<Scanned> scans(files.size());
  std::vector<bool> calls(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    paths.push_back(files[i].path);
    scans[i].readable = ScanImage(*files[i].image, &scans[i].scan);
    calls[i] = scans[i].readable ? NeedsSource(scans[i].scan) : CallsSourceline(*files[i].source);
    result.store_source.push_back(policy == SourcePolicy::kAlways ||
                                  (policy == SourcePolicy::kWhenNeeded && calls[i]));
  }

  std::vector<std::string> storing, losing;
  for (size_t i = 0; i < paths.size(); ++i)
    if (calls[i]) (result.store_source[i] ? storing : losing).push_back(paths[i]);
  if (policy == SourcePolicy::kNever && !losing.empty())
    result.notes.push_back("warning: " + Join(losing) + (losing.size() == 1 ? " calls" : " call") +
                           " SOURCELINE, but --without-source stores no source: "
                           "SOURCELINE() will answer 0");
  else if (policy == SourcePolicy::kWhenNeeded && !storing.empty())
    result.notes.push_back("storing the source of " + Join(storing) +
                           (storing.size() == 1 ? ", which calls" : ", which call") +
                           " SOURCELINE");

  for (size_t i = 0; i < paths.size(); ++i) {
    if (result.store_source[i]) continue;
    if (!scans[i].scan.built.empty())
      result.notes.push_back(InputName(paths[i]) +
                             " runs code built at run time (INTERPRET): should it call "
                             "SOURCELINE, --with-source keeps it working");
    if (scans[i].scan.traces)
      result.notes.push_back(InputName(paths[i]) +
                             " uses TRACE: --with-source shows the traced clauses");
  }

  Answers answers = AnswersOf(paths, scans);
  std::set<std::string> named;
  std::map<std::string, bool> called;  // a module's call name -> a file calls it
  for (size_t i = 1; i < paths.size(); ++i) called[CallName(paths[i])] = false;
  for (size_t i = 0; i < paths.size(); ++i)
    for (const RoutineCall& call : scans[i].scan.calls) {
      auto it = called.find(Upper(call.name));
      if (it != called.end() && it->first != CallName(paths[i])) it->second = true;
      if (answers.other_library || Answered(call, scans[i].scan, answers) ||
          !named.insert(call.name).second)
        continue;
      result.notes.push_back(call.name +
                             ": not in the program or a module; it will be looked for on the "
                             "search path when the program runs");
    }
  // A module that calls the program and that no file calls is the
  // program, given after the file taken as the program.
  for (size_t i = 1; i < paths.size(); ++i)
    if (!called[CallName(paths[i])] && Calls(scans[i].scan, CallName(paths[0]))) {
      result.notes.push_back("taking " + InputName(paths[0]) +
                             " as the program, the first file given; no file calls the module " +
                             InputName(paths[i]));
      break;
    }
  return result;
}
