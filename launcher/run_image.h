// Runs a tokenized program once through the interpreter.
#ifndef TEMPUS_LAUNCHER_RUN_IMAGE_H_
#define TEMPUS_LAUNCHER_RUN_IMAGE_H_

#include <string>
#include <vector>

#include "arguments.h"

// Returns the process status: the interpreter's error code when it stopped
// the program, else what the program's return value gives (exit_status.h).
int RunImage(const ArgumentString& arguments, const std::string& program_name,
             std::vector<char>* image);

#endif  // TEMPUS_LAUNCHER_RUN_IMAGE_H_
