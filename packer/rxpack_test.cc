#include "rxpack.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "signals.h"

namespace packer {

// Any exception that reaches rxpack's top ends it as every failure does:
// one line that says what failed, no temporary file left, status 1.
TEST(RxpackTest, EveryExceptionIsOneReportAndRemovesTheTemporaryFile) {
  struct Case {
    std::exception_ptr failure;
    const char* said;  // a regular expression, as EXPECT_EXIT takes
  } cases[] = {
      {std::make_exception_ptr(std::bad_alloc()), "^rxpack: out of memory\n$"},
      {std::make_exception_ptr(std::length_error("basic_string::_M_create")),
       "^rxpack: too large to hold in memory \\(basic_string::_M_create\\)\n$"},
      {std::make_exception_ptr(std::out_of_range("basic_string::substr")),
       "^rxpack: internal error: basic_string::substr\n$"},
      {std::make_exception_ptr(std::system_error(EIO, std::generic_category(), "write")),
       "^rxpack: internal error: write: Input/output error\n$"},
      {std::make_exception_ptr(42), "^rxpack: internal error: an unknown exception\n$"},
  };
  char dir_template[] = "/tmp/rxpack_test.XXXXXX";
  std::string dir = mkdtemp(dir_template);
  for (const Case& c : cases) {
    std::string temporary = dir + "/out.XXXXXX";
    EXPECT_EXIT(
        {
          if (MakeTemporary(&temporary) < 0) std::abort();
          FailOnException(c.failure);
        },
        testing::ExitedWithCode(1), c.said);
  }
  EXPECT_EQ(rmdir(dir.c_str()), 0) << "a temporary file was left in " << dir;
}

}  // namespace packer
