/*
 * Checks the exact message for each kind of exception, with a table of ready-made exception
 * pointers.
 */
#include "what_failed.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <system_error>

TEST(WhatFailedTest, OnlyMemoryIsOutOfMemory) {
  struct Case {
    // Holds any type: the int 42 is no std::exception, so it reaches the last handler.
    std::exception_ptr failure;
    // For the system_error, what() joins "read", a colon and the C library's text for EBADF.
    std::string said;
  } cases[] = {
      {std::make_exception_ptr(std::bad_alloc()), "out of memory"},
      {std::make_exception_ptr(std::length_error("vector::_M_default_append")),
       "too large to hold in memory (vector::_M_default_append)"},
      {std::make_exception_ptr(std::out_of_range("basic_string::substr")),
       "internal error: basic_string::substr"},
      {std::make_exception_ptr(std::system_error(EBADF, std::generic_category(), "read")),
       "internal error: read: Bad file descriptor"},
      {std::make_exception_ptr(42), "internal error: an unknown exception"},
  };
  for (const Case& c : cases) EXPECT_EQ(WhatFailed(c.failure), c.said);
}
