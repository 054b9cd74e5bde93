#include "family.h"

namespace rexxutil {

Family SemaphoreFunctions() { return {}; }

}  // namespace rexxutil
