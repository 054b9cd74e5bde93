// Runs a tokenized program once through the interpreter, with its source
// beside it when that is stored (else |source| is empty).
#ifndef TEMPUS_LAUNCHER_RUN_IMAGE_H_
#define TEMPUS_LAUNCHER_RUN_IMAGE_H_

#include <string>

#include "arguments.h"
#include "image_buffer.h"

namespace launcher {

// The program starts in the host-command |environment|. Returns the
// process status: the interpreter's error code when it stopped
// the program, else what the program's return value gives (exit_status.h).
// With |release|, |image| is emptied and its memory given back as soon as
// the interpreter has expanded it into its own tree, so that a large
// program is not held twice while it runs (not when a module may call the
// program again by its name).
int RunImage(const ArgumentString& arguments, const std::string& program_name,
             ImageBuffer* image, const std::string& source, bool release,
             const std::string& environment);

}  // namespace launcher

#endif  // TEMPUS_LAUNCHER_RUN_IMAGE_H_
