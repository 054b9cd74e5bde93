#include "family.h"

namespace rexxutil {

Family SystemFunctions() { return {}; }

}  // namespace rexxutil
