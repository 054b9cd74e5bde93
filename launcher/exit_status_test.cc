#include "exit_status.h"

#include <gtest/gtest.h>

namespace launcher {

struct StatusCase {
  const char* value;
  int status;
};

// googletest finds this by the argument's type, so a failure shows the text instead of the
// struct's raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << '"' << c.value << '"'; }

class ExitStatusTest : public testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatusTest, ReadsTheValueAsAWholeNumber) {
  EXPECT_EQ(ExitStatusOf(GetParam().value), GetParam().status);
}

// POSIX hands a waiting parent only the low 8 bits of a status: 256 or 512 passed on unchanged
// would arrive as 0, success.
INSTANTIATE_TEST_SUITE_P(
    Values, ExitStatusTest,
    testing::Values(
        // whole numbers 0 to 255, in every form REXX writes them
        StatusCase{"0", 0}, StatusCase{"7", 7}, StatusCase{"255", 255}, StatusCase{"1e1", 10},
        StatusCase{"1E+1", 10}, StatusCase{"10.0", 10}, StatusCase{"100E-1", 10},
        StatusCase{".5e1", 5}, StatusCase{"007", 7}, StatusCase{" 7 ", 7},
        StatusCase{"+ 3", 3}, StatusCase{"\t3\t", 3}, StatusCase{"-0", 0},
        StatusCase{"0.000", 0}, StatusCase{"0e99999999999", 0},
        // other whole numbers: never 0
        StatusCase{"256", 255}, StatusCase{"512", 255}, StatusCase{"300", 255},
        StatusCase{"-1", 255}, StatusCase{"- 256", 255}, StatusCase{"1e100", 255},
        StatusCase{"1234567890", 255}, StatusCase{"2.56E2", 255},
        StatusCase{"1e99999999999", 255},
        // not whole numbers
        StatusCase{"1.5", 0}, StatusCase{"1e-1", 0}, StatusCase{"-0.5", 0},
        StatusCase{"1e-99999999999", 0}, StatusCase{"", 0}, StatusCase{" ", 0},
        StatusCase{"abc", 0}, StatusCase{"1 2", 0}, StatusCase{"1e", 0},
        StatusCase{"1e+", 0}, StatusCase{"e1", 0}, StatusCase{".", 0},
        StatusCase{"1..0", 0}, StatusCase{"0x10", 0}, StatusCase{"--1", 0},
        StatusCase{"1-", 0}));

}  // namespace launcher
