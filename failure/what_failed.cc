/*
 * Turns a stored exception into a message for the user by rethrowing it and matching its type.
 */
#include "what_failed.h"

#include <new>
#include <stdexcept>

std::string WhatFailed(std::exception_ptr failure) {
  try {
    // |failure| must not be null. Derived types are caught before std::exception, which would
    // match them too.
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::length_error& e) {
    return std::string("too large to hold in memory (") + e.what() + ")";
  } catch (const std::exception& e) {
    return std::string("internal error: ") + e.what();
  } catch (...) {
    return "internal error: an unknown exception";
  }
}
