/*
 * Reads a handler's arguments, fills in its result and reaches the caller's variables through the
 * interpreter's variable pool. The argument readers rest on HasArg, so they treat an omitted
 * argument alike, and leave it to the handler to insist on one. Setting, fetching and dropping go
 * through Request, which folds a failed call and the pool's own flags into one value; AllVariables
 * talks to the pool itself, as it has to walk it.
 */
#include "call.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "numbers.h"
#include "stem_writer.h"
#include "text.h"

// The stub's file times under faketime (libc/preloaded_clock.cc); not
// there in a program built without it.
extern "C" void tempus_fake_file_time(long long* seconds, long* nanoseconds)
    __attribute__((weak));

namespace rexxutil {

// Only the pointer is tested, so an empty string counts as present.
bool HasArg(ULONG argc, const RXSTRING* argv, ULONG i) {
  return i < argc && argv[i].strptr != nullptr;
}

std::string Arg(ULONG argc, const RXSTRING* argv, ULONG i) {
  if (!HasArg(argc, argv, i)) return "";
  return std::string(argv[i].strptr, argv[i].strlength);
}

// An omitted argument passes; a handler that needs the name checks HasArg as well.
bool NameArg(ULONG argc, const RXSTRING* argv, ULONG i) {
  return !HasArg(argc, argv, i) || std::memchr(argv[i].strptr, 0, argv[i].strlength) == nullptr;
}

bool WholeArg(ULONG argc, const RXSTRING* argv, ULONG i, long* value) {
  if (!HasArg(argc, argv, i)) return true;
  std::string text = Arg(argc, argv, i);
  size_t first = text.find_first_not_of(' ');
  size_t last = text.find_last_not_of(' ');
  if (first == std::string::npos) return false;
  text = text.substr(first, last - first + 1);
  // The index of the first digit: 1 after a sign, else 0. " -42 " is trimmed to "-42" and read
  // directly; "2.0" or a lone "-" goes to ParseWhole. Up to 18 digits stay below the limit of a
  // 64-bit long, so strtol cannot overflow there.
  size_t digits = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (text.size() == digits || text.size() - digits > 18 ||
      text.find_first_not_of("0123456789", digits) != std::string::npos) {
    // Another form of a whole number ("2.0", "1E3"), as arithmetic gives
    // them, within what a double holds exactly.
    // (On a 32-bit target, within what a long holds.)
    constexpr long long kDouble = 1000000000000000LL;
    // 10^15 lies below 2^53 (about 9 * 10^15), up to which a double holds every whole number.
    constexpr long kExact = kDouble < LONG_MAX ? static_cast<long>(kDouble) : LONG_MAX;
    return ParseWhole(text, -kExact, kExact, value);
  }
  *value = std::strtol(text.c_str(), nullptr, 10);
  return true;
}

char OptionArg(ULONG argc, const RXSTRING* argv, ULONG i, char fallback) {
  if (!HasArg(argc, argv, i) || argv[i].strlength == 0) return fallback;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(argv[i].strptr[0])));
}

// On entry |strlength| is the room in the buffer, on return the length of the value, so a second
// call on the same result sees only the room the first value took. A buffer that is too small is
// replaced and not freed here.
APIRET SetResult(PRXSTRING result, const std::string& value) {
  if (!result->strptr || result->strlength < value.size()) {
    char* room = static_cast<char*>(RexxAllocateMemory(value.size() + 1));
    if (!room) return kIncorrectCall;
    result->strptr = room;
  }
  if (!value.empty()) std::memcpy(result->strptr, value.data(), value.size());
  result->strlength = value.size();
  return kValidCall;
}

APIRET Answer(PRXSTRING result, long code) { return SetResult(result, std::to_string(code)); }

namespace {

// One request to the variable pool; the answer's flags, or RXSHV_BADN
// when the pool could not be reached at all.
unsigned Request(unsigned code, const std::string& name, RXSTRING* value) {
  SHVBLOCK block;
  // Zeroing also leaves the link to a next block null, so the pool handles this one request.
  std::memset(&block, 0, sizeof block);
  block.shvcode = static_cast<UCHAR>(code);
  MAKERXSTRING(block.shvname, const_cast<char*>(name.data()), name.size());
  block.shvnamelen = name.size();
  if (value) {
    block.shvvalue = *value;
    block.shvvaluelen = value->strlength;
  }
  APIRET status = RexxVariablePool(&block);
  if (value) {
    *value = block.shvvalue;
    value->strlength = block.shvvaluelen;
  }
  // Adding RXSHV_BADN keeps the answer non-zero even when the pool set no flag before it failed.
  if (status != RXSHV_OK && status != RXSHV_NEWV) return RXSHV_BADN | block.shvret;
  return block.shvret;
}

}  // namespace

bool SetVariable(const std::string& name, const std::string& value) {
  RXSTRING text;
  MAKERXSTRING(text, const_cast<char*>(value.data()), value.size());
  // RXSHV_NEWV only says that the variable did not exist before, which is no failure when setting
  // it.
  return (Request(RXSHV_SYSET, name, &text) & ~RXSHV_NEWV) == 0;
}

bool GetVariable(const std::string& name, std::string* value) {
  RXSTRING text;
  MAKERXSTRING(text, nullptr, 0);  // the pool allocates the value
  unsigned flags = Request(RXSHV_SYFET, name, &text);
  // Here RXSHV_NEWV does count: it marks a variable without a value. |value| then stays as it was,
  // but the pool's buffer is freed either way.
  bool ok = flags == 0;
  if (ok) value->assign(text.strptr ? text.strptr : "", text.strlength);
  if (text.strptr) RexxFreeMemory(text.strptr);
  return ok;
}

bool DropVariable(const std::string& name) {
  return (Request(RXSHV_SYDRO, name, nullptr) & ~RXSHV_NEWV) == 0;
}

// The interpreter keeps the place in the walk, so each round starts with a fresh block. An error
// ends the walk just as its normal end does, and the caller gets the pairs read so far.
std::vector<std::pair<std::string, std::string>> AllVariables() {
  std::vector<std::pair<std::string, std::string>> all;
  for (;;) {
    SHVBLOCK block;
    std::memset(&block, 0, sizeof block);
    block.shvcode = RXSHV_NEXTV;
    // The pool allocates name and value; LVAR says there was none left.
    APIRET status = RexxVariablePool(&block);
    if ((block.shvret & RXSHV_LVAR) || (status & ~(RXSHV_NEWV | RXSHV_TRUNC))) break;
    std::string name(block.shvname.strptr ? block.shvname.strptr : "", block.shvname.strlength);
    std::string value(block.shvvalue.strptr ? block.shvvalue.strptr : "",
                      block.shvvalue.strlength);
    // The pool's buffers belong to this loop, and can go now that both strings are copied.
    if (block.shvname.strptr) RexxFreeMemory(block.shvname.strptr);
    if (block.shvvalue.strptr) RexxFreeMemory(block.shvvalue.strptr);
    all.emplace_back(name, value);
  }
  return all;
}

// "files" and "Files." both become "FILES."; an empty argument becomes ".".
std::string StemName(const std::string& argument) {
  std::string name = Upper(argument);
  if (name.empty() || name.back() != '.') name += '.';
  return name;
}

bool SetStem(const std::string& stem, const std::vector<std::string>& values) {
  StemWriter writer(stem);
  for (const std::string& value : values) writer.Add(value.data(), value.size(), nullptr, 0);
  return writer.Finish();
}

time_t ShownFileTime(const struct timespec& real) {
  // The function is a weak symbol, so its address is null when it is not linked in, and calling it
  // untested would crash.
  if (!tempus_fake_file_time) return real.tv_sec;
  long long seconds = real.tv_sec;
  long nanoseconds = real.tv_nsec;
  tempus_fake_file_time(&seconds, &nanoseconds);
  return static_cast<time_t>(seconds);
}

}  // namespace rexxutil
