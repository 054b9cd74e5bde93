/*
 * Works out from tokenized REXX programs what they will need when they run. ScanImage() walks the
 * nodes of one image and collects its calls, labels, INTERPRET texts and use of TRACE;
 * NeedsSource() judges from these whether SOURCELINE may be reached. ScanForPacking() applies both
 * to all the files, decides for each whether its source is stored, and then looks for whatever
 * answers each call. That second step needs every file scanned first, since one file may supply or
 * register a function that another calls. The first file is taken as the program and the rest as
 * its modules.
 */
#include "image_scan.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "image_tree.h"
#include "inputs.h"
#include "names.h"
#include "parts.h"
#include "source.h"

namespace packer {

namespace {

std::string Upper(std::string text) {
  // The cast matters for bytes above 127: a negative char is not a valid argument for toupper().
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Whether a TRACE setting shows clauses: any but Off and Normal (with or
// without its ? and ! prefixes) and a number (which only skips pauses).
bool ShowsClauses(const std::string& setting) {
  std::string letters = Upper(setting);
  // When there are only prefixes, the search gives npos and everything is erased, so "?" counts as
  // no setting. "?results" leaves "RESULTS", which shows clauses.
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

// Compares case and all, against names in upper case, so a call written as the string 'length' is
// not taken for the built-in. IsRexxUtil() below ignores case.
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

// A linear search that keeps case, so callers pass names in the form in which the scan recorded
// them.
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

// For the pieces of an INTERPRET text put together at run time, which cannot be analysed as
// clauses. A mere mention counts: a needless match costs only the stored source, a missed one
// would leave SOURCELINE without its lines.
bool MentionsSourceline(const std::string& text) {
  return Upper(text).find("SOURCELINE") != std::string::npos;
}

std::string Join(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) text += (text.empty() ? "" : ", ") + InputName(path);
  return text;
}

// When |readable| is false, |scan| is empty, because ScanImage() clears it before opening the
// image. The loops over scans can therefore run without asking.
struct Scanned {
  bool readable;
  ImageScan scan;
};

// Where a routine called by a file is answered, when no file given answers
// it: a registered function (RxFuncAdd, a RexxUtil macro), or the search
// path.
struct Answers {
  std::set<std::string> files;       // call names of the program and modules
  std::map<std::string, std::string> file_names;  // their file names -> call names
  std::set<std::string> registered;  // upper case
  bool unknown = false;  // names rxpack cannot see: another library, a macro space
};

// Pools the answers of all files, since a function that one file registers can be called from
// another.
Answers AnswersOf(const std::vector<std::string>& paths, const std::vector<Scanned>& scans) {
  Answers answers;
  for (const std::string& path : paths) {
    answers.files.insert(CallName(path));
    // Keeps the case of the file name, for calls such as 'fmt.rex'(). Of two paths ending in the
    // same name, the later one replaces the earlier.
    answers.file_names[path.substr(path.rfind('/') + 1)] = CallName(path);
  }
  for (const Scanned& file : scans)
    for (const RoutineCall& call : file.scan.calls) {
      std::string name = Upper(call.name);
      const auto& args = call.arguments;
      bool registers = name == "RXFUNCADD" || name == "SYSADDREXXMACRO";
      // An argument may have no value here, when its text is not known from the image. Only a
      // known name can be entered.
      if (registers && !args.empty() && args[0]) answers.registered.insert(Upper(*args[0]));
      // Some function gets registered but its name cannot be told, so no call can be called
      // unanswered for certain. |unknown| covers all the files and silences those warnings in
      // ScanForPacking().
      if (registers && (args.empty() || !args[0])) answers.unknown = true;
      // A library that is missing, not known or not RexxUtil sets |unknown| as well, even when the
      // function's own name was entered above.
      if (name == "RXFUNCADD" && (args.size() < 2 || !args[1] || !IsRexxUtilLibrary(*args[1])))
        answers.unknown = true;
      if (name == "SYSLOADREXXMACROSPACE") answers.unknown = true;
    }
  return answers;
}

bool Answered(const RoutineCall& call, const ImageScan& scan, const Answers& answers) {
  // Labels answer only calls made by symbol; a string passes them by, as in
  // CallsBuiltInSourceline().
  if (!call.by_string && Has(scan.labels, call.name)) return true;
  if (IsBuiltIn(call.name) || IsRexxUtil(call.name)) return true;
  std::string name = Upper(call.name);
  return answers.files.count(name) || answers.registered.count(name) ||
         (call.by_string && answers.file_names.count(call.name));  // 'fmt.rex'()
}

// The calls' names are put in upper case but |call_name| is not, so it must come in upper case
// already.
bool Calls(const ImageScan& scan, const std::string& call_name) {
  for (const RoutineCall& call : scan.calls)
    if (Upper(call.name) == call_name) return true;
  return false;
}

}  // namespace

namespace {

// The source line of each node: its own, or for a part of an expression
// (a function call), which the interpreter gives none, its clause's.
std::vector<int> Lines(const image_tree::Tree& tree) {
  std::vector<int> lines(tree.size());
  // A negative line means that the node has none of its own. Those that no clause reaches keep it.
  for (size_t i = 0; i < tree.size(); ++i) lines[i] = tree.At(i).line;
  std::vector<std::pair<int64_t, int>> pending;
  for (size_t i = 0; i < tree.size(); ++i) {
    if (lines[i] < 0) continue;
    pending.emplace_back(static_cast<int64_t>(i), lines[i]);
    while (!pending.empty()) {
      auto [at, line] = pending.back();
      pending.pop_back();
      // A child that has a line is not entered from here, as the outer loop starts from it by
      // itself. Since a child gets its line before it is pushed, none is handed down twice and the
      // loop ends.
      for (int64_t child : tree.At(static_cast<size_t>(at)).child)
        if (tree.Has(child) && lines[static_cast<size_t>(child)] < 0) {
          lines[static_cast<size_t>(child)] = line;
          pending.emplace_back(child, line);
        }
    }
  }
  return lines;
}

}  // namespace

// On false |scan| is empty, not left as it was, so nothing of an earlier image remains in it.
bool ScanImage(const std::string& image, ImageScan* scan) {
  using namespace image_tree;
  *scan = ImageScan();
  Tree tree;
  if (!tree.Open(image)) return false;
  std::vector<int> lines = Lines(tree);
  for (size_t i = 0; i < tree.size(); ++i) {
    Node node = tree.At(i);
    switch (node.type) {
      case kCall:
      case kSymbolFunction:
      case kStringFunction:
        // A call that carries no name is left out, as there is nothing to look up.
        if (node.name)
          scan->calls.push_back({*node.name, node.type == kStringFunction,
                                 tree.Arguments(node.child[0]), lines[i]});
        break;
      case kLabel:
        if (node.name) scan->labels.push_back(*node.name);
        break;
      case kInterpret:
        // A text known in full can be analysed later as code. Anything else leaves just its
        // literal pieces.
        if (std::optional<std::string> text = tree.Literal(node.child[0])) {
          scan->interpreted.push_back(*text);
        } else {
          // The entry is added even if the expression has no literals, as in INTERPRET x:
          // ScanForPacking() warns whenever |built| is not empty.
          scan->built.emplace_back();
          tree.Literals(node.child[0], &scan->built.back());
        }
        break;
      case kTrace: {  // a symbol's setting is its name, any other an expression
        std::optional<std::string> setting = node.name ? node.name : tree.Literal(node.child[0]);
        // A setting known here is judged by its text. One computed at run time might be any, so it
        // counts as showing clauses, while TRACE with no operand does not.
        if (setting ? ShowsClauses(*setting) : tree.Has(node.child[0])) scan->traces = true;
        break;
      }
      default:
        break;
    }
  }
  // A pass of its own, because a label named TRACE may stand after the call and would take it from
  // the built-in. TRACE() without arguments only asks for the setting, so it does not count.
  for (const RoutineCall& call : scan->calls)
    if (call.name == "TRACE" && !call.by_string && !Has(scan->labels, "TRACE") &&
        !call.arguments.empty() && (!call.arguments[0] || ShowsClauses(*call.arguments[0])))
      scan->traces = true;
  return true;
}

// Three ways lead to SOURCELINE: a direct call, an INTERPRET text known in full, and one built at
// run time. The last is judged most loosely, by a mention in any of its pieces.
bool NeedsSource(const ImageScan& scan) {
  if (CallsBuiltInSourceline(scan)) return true;
  for (const std::string& text : scan.interpreted)
    if (CallsSourceline(text)) return true;
  for (const std::vector<std::string>& strings : scan.built)
    for (const std::string& text : strings)
      if (MentionsSourceline(text)) return true;
  return false;
}

// The vectors here and |store_source| run parallel to |files|, so one index serves them all.
PackScan ScanForPacking(const std::vector<PackInput>& files, SourcePolicy policy) {
  PackScan result;
  std::vector<std::string> paths;
  std::vector<Scanned> scans(files.size());
  std::vector<bool> calls(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    paths.push_back(files[i].path);
    scans[i].readable = ScanImage(*files[i].image, &scans[i].scan);
    // An image that cannot be read falls back on a search of the source text, so the decision is
    // made for that file too.
    calls[i] = scans[i].readable ? NeedsSource(scans[i].scan) : CallsSourceline(*files[i].source);
    result.store_source.push_back(policy == SourcePolicy::kAlways ||
                                  (policy == SourcePolicy::kWhenNeeded && calls[i]));
  }

  // Files that call SOURCELINE are split by whether their source is kept. |losing| can fill only
  // under kNever: kAlways stores every file, and kWhenNeeded stores exactly those that call it.
  std::vector<std::string> storing, losing;
  for (size_t i = 0; i < paths.size(); ++i)
    if (calls[i]) (result.store_source[i] ? storing : losing).push_back(paths[i]);
  if (policy == SourcePolicy::kNever && !losing.empty())
    result.warnings.push_back("warning: " + Join(losing) + (losing.size() == 1 ? " calls" : " call") +
                           " SOURCELINE, but --without-source stores no source: "
                           "SOURCELINE() will answer 0");
  else if (policy == SourcePolicy::kWhenNeeded && !storing.empty())
    result.notes.push_back("storing the source of " + Join(storing) +
                           (storing.size() == 1 ? ", which calls" : ", which call") +
                           " SOURCELINE");

  for (size_t i = 0; i < paths.size(); ++i) {
    // The two warnings below concern what is lost without the source, so a file that keeps its
    // source gets neither.
    if (result.store_source[i]) continue;
    if (!scans[i].scan.built.empty())
      result.warnings.push_back(InputName(paths[i]) +
                             " runs code built at run time (INTERPRET): should it call "
                             "SOURCELINE, --with-source keeps it working");
    if (scans[i].scan.traces)
      result.warnings.push_back(InputName(paths[i]) +
                             " uses TRACE: --with-source shows the traced clauses");
  }

  Answers answers = AnswersOf(paths, scans);
  std::map<std::string, bool> called;  // a module's call name -> a file calls it
  // Starts at 1, because the program itself needs no caller.
  for (size_t i = 1; i < paths.size(); ++i) called[CallName(paths[i])] = false;
  std::set<std::string> placed;  // FILE:LINE: NAME, each once
  for (size_t i = 0; i < paths.size(); ++i)
    for (const RoutineCall& call : scans[i].scan.calls) {
      // A string may name a file with its extension: 'fmt.rex' leads through |file_names| to that
      // module's call name. Any other call is looked up by its own name in upper case.
      auto by_file = call.by_string ? answers.file_names.find(call.name) : answers.file_names.end();
      auto it = called.find(by_file != answers.file_names.end() ? by_file->second
                                                                 : Upper(call.name));
      // A module that calls itself is not thereby in use. This has to come before the next line,
      // which skips answered calls, and calls of modules are among those.
      if (it != called.end() && it->first != CallName(paths[i])) it->second = true;
      if (Answered(call, scans[i].scan, answers)) continue;
      // Every unanswered call is recorded here, repeated ones and those that bring no warning
      // included. Two calls of one missing routine on the same line make two records but one
      // warning.
      result.unanswered.push_back({call.name, i, call.line});
      std::string where = (paths[i] == "-" ? "-" : Printable(paths[i])) + ":" +
                          std::to_string(call.line) + ": " + Printable(call.name);
      // With |unknown| set, the routine may come from a library or macro space that only the
      // running program sees, so a warning could be false.
      if (answers.unknown || !placed.insert(where).second) continue;
      result.warnings.push_back(where +
                                ": not in the program or a module; it will be looked for on the "
                                "search path when the program runs");
    }
  // A module that calls the program and that no file calls is the
  // program, given after the file taken as the program.
  for (size_t i = 1; i < paths.size(); ++i)
    if (!called[CallName(paths[i])] && Calls(scans[i].scan, CallName(paths[0]))) {
      result.warnings.push_back("taking " + InputName(paths[0]) +
                             " as the program, the first file given; no file calls the module " +
                             InputName(paths[i]));
      break;
    }
  return result;
}

}  // namespace packer
