// What an exception that ends a program (the launcher, rxpack) says to
// the user.
#ifndef TEMPUS_FAILURE_WHAT_FAILED_H_
#define TEMPUS_FAILURE_WHAT_FAILED_H_

#include <exception>
#include <string>

// "out of memory" only when memory ran out; for anything else, what it
// was, so that a fault is not taken for a small machine.
std::string WhatFailed(std::exception_ptr failure);

#endif  // TEMPUS_FAILURE_WHAT_FAILED_H_
