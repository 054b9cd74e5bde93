// Runs a tokenized program once through the interpreter.
#ifndef TEMPUS_LAUNCHER_RUN_IMAGE_H_
#define TEMPUS_LAUNCHER_RUN_IMAGE_H_

#include <string>
#include <vector>

#include "arguments.h"

// Returns the process status: the interpreter's error code when it stopped
// the program, else the program's whole-number return value, else 0.
int RunImage(const ArgumentString& arguments, const std::string& program_name,
             std::vector<char>* image);

#endif  // TEMPUS_LAUNCHER_RUN_IMAGE_H_
