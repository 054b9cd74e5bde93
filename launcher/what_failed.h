// What an exception that ends the launcher says to the user.
#ifndef TEMPUS_LAUNCHER_WHAT_FAILED_H_
#define TEMPUS_LAUNCHER_WHAT_FAILED_H_

#include <exception>
#include <string>

// "out of memory" only when memory ran out; for anything else, what it
// was, so that a fault is not taken for a small machine.
std::string WhatFailed(std::exception_ptr failure);

#endif  // TEMPUS_LAUNCHER_WHAT_FAILED_H_
