// Wrong calls of the terminal, system, semaphore and INI functions: each
// is refused with "Incorrect call to routine" or answered, never a crash
// or a hang. The program runs in this process, so the sanitizer build
// sees every handler's work.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "run_rexx_test_util.h"

namespace rexxutil {
namespace {

// What |expression| gives: its value in brackets, or "Error N".
std::string Evaluate(const std::string& expression) {
  // A syntax error in the expression jumps to the label, where rc holds the error number; without
  // the "exit" a good call would run on into the label and report an error too.
  std::string said = RunRexx("signal on syntax\nr = " + expression +
                             "\nsay '[' || r || ']'\nexit\n"
                             "syntax: say 'Error' rc\n");
  // Only the first line counts, so an expression that prints something itself would hide its
  // value.
  size_t end = said.find('\n');
  return end == std::string::npos ? said : said.substr(0, end);
}

// One expression and the exact first line it must print: "Error 40" for a refused call, or the
// returned value in brackets.
struct Case {
  const char* call;
  const char* answer;
};

// A bracketed number is a code that the function returned, so the call itself was accepted. Among
// the semaphore rows, SysCloseMutexSem(SysCreateEventSem()) passes a real handle of the wrong kind
// and gets 6, as junk does. Among the Unicode rows, 'C3'x is a UTF-8 lead byte with nothing after
// it, '61'x is half of a UTF-16 unit, and '00D8'x is the unit D800 in little-endian order, a
// surrogate without its partner; each gives 1113.
const Case kCases[] = {
    // Counts.
    {"SysSleep()", "Error 40"},
    {"SysSleep(1, 2)", "Error 40"},
    {"SysQueryProcess()", "Error 40"},
    {"SysSetPriority(1)", "Error 40"},
    {"SysGetErrortext()", "Error 40"},
    {"SysCurPos(1)", "Error 40"},
    {"SysCurPos(1, 2, 3)", "Error 40"},
    {"SysCurState()", "Error 40"},
    {"SysCurState('ON', 'OFF')", "Error 40"},
    {"SysTextScreenSize(1)", "Error 40"},
    {"SysCreateEventSem(1, 2, 3)", "Error 40"},
    {"SysCreateMutexSem(1, 2)", "Error 40"},
    {"SysWaitEventSem()", "Error 40"},
    {"SysWaitEventSem('x', 1, 2)", "Error 40"},
    {"SysRequestMutexSem('x', 1, 2)", "Error 40"},
    {"SysIni()", "Error 40"},
    {"SysIni('a.ini')", "Error 40"},
    {"SysIni('a.ini', 'b', 'c', 'd', 'e', 'f')", "Error 40"},
    {"SysToUnicode('a', , , )", "Error 40"},
    {"SysFromUnicode('a', , , , )", "Error 40"},
    {"SysAddRexxMacro('m', 'f', 'B', 1)", "Error 40"},
    {"SysReorderRexxMacro('m', 'B', 1)", "Error 40"},
    // Values and options.
    {"SysSleep(-1)", "Error 40"},
    {"SysSleep('soon')", "Error 40"},
    {"SysSleep(1e300)", "Error 40"},
    {"SysSleep('')", "Error 40"},
    {"SysQueryProcess('NAME')", "Error 40"},
    {"SysSetPriority(5, 0)", "Error 40"},
    {"SysSetPriority(1, 1.5)", "Error 40"},
    {"SysSetPriority(1, 99999999999999999999)", "Error 40"},
    {"SysGetErrortext('x')", "Error 40"},
    {"SysGetErrortext(1e20)", "Error 40"},
    {"SysGetErrortext(2)", "[No such file or directory]"},
    {"SysCurPos(-1, 0)", "Error 40"},
    {"SysCurPos(1e12, 0)", "Error 40"},
    {"SysCurPos('a', 'b')", "Error 40"},
    {"SysWaitEventSem('x', 'soon')", "Error 40"},
    {"SysWaitEventSem('x', -2)", "Error 40"},
    {"SysWaitEventSem('x', 1e20)", "Error 40"},
    {"SysRequestMutexSem('x', -2)", "Error 40"},
    {"SysIni('a.ini', '', 'k')", "Error 40"},
    {"SysAddRexxMacro('m', 'f', 'C')", "Error 40"},
    {"SysAddRexxMacro('', 'f')", "Error 40"},
    {"SysReorderRexxMacro('m', 'C')", "Error 40"},
    // Handles that are no semaphore's, and huge ones.
    {"SysPostEventSem('junk')", "[6]"},
    {"SysWaitEventSem(copies('x', 100000), 0)", "[6]"},
    {"SysCloseEventSem('')", "[6]"},
    {"SysRequestMutexSem('abcd')", "[6]"},
    {"SysReleaseMutexSem('abcd')", "[6]"},
    {"SysCloseMutexSem(SysCreateEventSem())", "[6]"},
    {"SysPostEventSem(SysCreateMutexSem())", "[6]"},
    // Missing files and long names.
    {"SysIni('/nonexistent/dir/a.ini', 'a', 'b')", "[ERROR:]"},
    {"SysIni('/nonexistent/dir/a.ini', 'a', 'b', 'c')", "[ERROR:]"},
    {"SysIni(copies('n', 5000), 'a', 'b')", "[ERROR:]"},
    {"SysAddRexxMacro('m', '/nonexistent/m.rex')", "[7]"},
    {"SysLoadRexxMacroSpace('/nonexistent/m.bin')", "[5]"},
    {"SysSaveRexxMacroSpace('/nonexistent/dir/m.bin')", "[5]"},
    {"SysToUnicode('C3'x, 'UTF8', , 'st')", "[1113]"},
    {"SysToUnicode('a', 'EBCDIC', , 'st')", "[87]"},
    {"SysFromUnicode('61'x, 'UTF8', , , 'st')", "[1113]"},
    {"SysFromUnicode('00D8'x, 'UTF8', , , 'st')", "[1113]"},
};

TEST(CallsTest, WrongCallsAreRefusedOrAnswered) {
  // Each row runs as a program of its own, so an error in one cannot stop the rest; the call is
  // printed to tell which row failed.
  for (const Case& c : kCases) EXPECT_EQ(Evaluate(c.call), c.answer) << c.call;
}

// REXX evaluates each line from left to right, so the codes follow the order of the calls. A
// successful wait uses up the post of the first event, and the next wait gives 121, even with the
// timeout omitted. The one created with 1 stays posted through two waits until it is reset.
// Opening 'shared' gives the same handle again, which works after one close and gives 6 after the
// second.
TEST(CallsTest, SemaphoreLifecycle) {
  // The last line follows a mutex: releasing it unowned gives 288, two requests by the same owner
  // both succeed, and closing it while held gives 301. It then takes two releases to let go, a
  // third gives 288 again, the close succeeds and a second close gives 6.
  EXPECT_EQ(RunRexx("e = SysCreateEventSem()\n"
                    "say SysWaitEventSem(e, 0) SysPostEventSem(e) SysWaitEventSem(e, 0),\n"
                    "  SysWaitEventSem(e, 0) SysWaitEventSem(e)\n"
                    "say SysCloseEventSem(e) SysCloseEventSem(e)\n"
                    "m = SysCreateEventSem('shared', 1)\n"
                    "say SysPostEventSem(m) SysWaitEventSem(m, 0) SysWaitEventSem(m, 0),\n"
                    "  SysResetEventSem(m) SysWaitEventSem(m, 0)\n"
                    "o = SysOpenEventSem('shared')\n"
                    "say (o == m) SysCloseEventSem(m) SysPostEventSem(o) SysCloseEventSem(o),\n"
                    "  SysPostEventSem(o)\n"
                    "x = SysCreateMutexSem()\n"
                    "say SysReleaseMutexSem(x) SysRequestMutexSem(x) SysRequestMutexSem(x, 0),\n"
                    "  SysCloseMutexSem(x) SysReleaseMutexSem(x) SysReleaseMutexSem(x),\n"
                    "  SysReleaseMutexSem(x) SysCloseMutexSem(x) SysCloseMutexSem(x)\n"),
            "121 0 0 121 121\n"
            "0 6\n"
            "0 0 0 0 121\n"
            "1 0 0 0 6\n"
            "288 0 0 301 0 0 288 0 6\n");
}

// Unbounded recursion through a macro has to end in Error 40 that the program can trap, and not in
// a crash of this process. Afterwards the macro space must still work: clearing it gives 0, and
// the query for the macro then gives an empty string.
TEST(CallsTest, AMacroThatCallsItselfWithoutEndStops) {
  // An array and not a pointer to a literal, since mkstemp writes the final name over the X's.
  char path[] = "/tmp/rexxutil_macroXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const char source[] = "parse arg n\nreturn again(n + 1)\n";
  // The size less 1 leaves the literal's closing NUL out of the macro's source.
  ASSERT_EQ(write(fd, source, sizeof source - 1), static_cast<ssize_t>(sizeof source - 1));
  close(fd);
  std::string said = RunRexx("call SysAddRexxMacro 'again', '" + std::string(path) +
                             "'\nsignal on syntax\nsay again(1)\nsyntax: say 'stopped' rc\n"
                             "say SysClearRexxMacroSpace() '['SysQueryRexxMacro('again')']'\n");
  // Removed before the check, so the file goes even when the expectation fails.
  unlink(path);
  EXPECT_NE(said.find("stopped 40\n0 []\n"), std::string::npos) << said;
}

// The four characters take 1, 2, 3 and 4 bytes in UTF-8. In little-endian UTF-16 they become 6100,
// E900, AC20 and the surrogate pair 3DD8 00DE, and turning them back must give the same text with
// the default character unused (0).
TEST(CallsTest, UnicodeRoundTrip) {
  // Code page 28591 is Latin-1, which has neither the euro sign nor the emoji. Each becomes one
  // '*' (2A), the surrogate pair counting as a single character, and the flag turns to 1. The last
  // call goes the other way, from the single byte E9 to E900.
  EXPECT_EQ(RunRexx("call SysToUnicode 'aé€😀', 'UTF8', , 'u'\n"
                    "say c2x(u.!text)\n"
                    "call SysFromUnicode u.!text, 'UTF8', , , 'b'\n"
                    "say b.!text b.!usedDefaultChar\n"
                    "call SysFromUnicode u.!text, '28591', , '*', 'l'\n"
                    "say c2x(l.!text) l.!usedDefaultChar\n"
                    "call SysToUnicode 'E9'x, '28591', , 'v'\n"
                    "say c2x(v.!text)\n"),
            "6100E900AC203DD800DE\n"
            "aé€😀 0\n"
            "61E92A2A 1\n"
            "E900\n");
}

}  // namespace
}  // namespace rexxutil
