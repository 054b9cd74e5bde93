#include "family.h"

namespace rexxutil {

Family TerminalFunctions() { return {}; }

}  // namespace rexxutil
