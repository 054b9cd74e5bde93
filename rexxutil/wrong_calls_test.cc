// Wrong and extreme calls of the files and stems functions, in this
// process so that the sanitizer build sees every handler's work: each is
// refused with "Incorrect call to routine" or answered, never a crash or a
// hang.
#include <gtest/gtest.h>

#include <string>

#include "run_rexx_test_util.h"

namespace rexxutil {
namespace {

std::string Evaluate(const std::string& setup, const std::string& expression) {
  std::string said = RunRexx(setup + "\nsignal on syntax\nr = " + expression +
                             "\nsay '[' || r || ']'\nexit\nsyntax: say 'Error' rc\n");
  size_t end = said.find('\n');
  return end == std::string::npos ? said : said.substr(0, end);
}

struct Case {
  const char* setup;
  const char* call;
  const char* answer;
};

const char kFive[] = "s.0 = 5; s.1 = 'e'; s.2 = 'd'; s.3 = 'c'; s.4 = 'b'; s.5 = 'a'";

const Case kCases[] = {
    // Counts far beyond the variables there are, and numbers too large.
    {"s.0 = 999999999", "SysStemSort('s.')", "Error 40"},
    {"s.0 = 999999999", "SysStemCopy('s.', 'd.')", "Error 40"},
    {"s.0 = 999999999", "SysStemDelete('s.', 1)", "Error 40"},
    {"s.0 = 999999999", "SysStemInsert('s.', 1, 'x')", "Error 40"},
    {"s.0 = 1e9", "SysStemSort('s.')", "Error 40"},
    {"s.0 = '3.0'; s.1 = 'b'; s.2 = 'c'; s.3 = 'a'", "SysStemSort('s.') s.1 s.3", "[0 a c]"},
    {"s.0 = -1", "SysStemSort('s.')", "Error 40"},
    {kFive, "SysStemSort('s.', 'A', 'C', 99999999999999999999)", "Error 40"},
    {kFive, "SysStemSort('s.', 'A', 'C', 1, 999999999999)", "[0]"},
    {kFive, "SysStemSort('s.', 'A', 'C', 1, 5, 999999999999, 999999999999)", "[0]"},
    {kFive, "SysStemInsert('s.', 999999999999, 'x')", "[-1]"},
    {kFive, "SysStemDelete('s.', 1, 999999999999)", "[-1]"},
    {kFive, "SysStemDelete('s.', 999999999999)", "[-1]"},
    {kFive, "SysStemCopy('s.', 'd.', 999999999999)", "[0]"},
    {kFive, "SysStemCopy('s.', 'd.', 1, 1, 999999999999)", "[0]"},
    {kFive, "SysStemCopy('s.', 'd.', 1, 999999999999, 1) d.0", "[0 999999999999]"},
    // Stems that are no stems.
    {kFive, "SysStemSort('')", "[0]"},
    {kFive, "SysStemCopy('s.', '')", "[0]"},
    {kFive, "SysStemSort('a-b')", "Error 40"},
    {"", "SysFileTree('*', 'a b')", "Error 40"},
    {"", "SysFileSearch('x', '/etc/passwd', '+')", "Error 40"},
    // Missing and odd files.
    {"", "SysFileSearch('x', '/nonexistent/file', 'f.')", "[3]"},
    {"", "SysFileSearch('x', '/', 'f.')", "[3]"},
    {"", "SysFileTree('/nonexistent/*', 'f.') f.0", "[2 0]"},
    {"", "SysFileTree(copies('x/', 5000), 'f.') f.0", "[2 0]"},
    {"", "SysMkDir(copies('x', 100000))", "[206]"},
    {"", "SysGetFileDateTime(copies('x', 100000))", "[206]"},
    {"", "SysSetFileDateTime('/nonexistent', '2010-01-01', '00:00:00')", "[2]"},
    {"", "length(SysTempFileName(copies('?', 5000)))", "[5000]"},
    {"", "SysSearchPath('PATH', copies('y', 100000))", "[]"},
    {"", "SysDumpVariables('/nonexistent/dump')", "[-1]"},
    // Counts of arguments.
    {"", "SysLoadFuncs(1)", "Error 40"},
    {"", "SysFileTree()", "Error 40"},
    {"", "SysFileSearch('a', 'b')", "Error 40"},
    {"", "SysFileDelete()", "Error 40"},
    {"", "SysGetFileDateTime('/', 'Q')", "Error 40"},
    {"", "SysSetFileDateTime('/', '2010-1-1')", "Error 40"},
    {"", "SysDriveInfo('/', '/')", "Error 40"},
    {"", "SysTempFileName()", "Error 40"},
};

TEST(WrongCalls, RefusedOrAnsweredNeverACrash) {
  for (const Case& c : kCases)
    EXPECT_EQ(Evaluate(c.setup, c.call), c.answer) << c.setup << "; " << c.call;
}

}  // namespace
}  // namespace rexxutil
