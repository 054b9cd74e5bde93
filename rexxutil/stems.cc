#include "family.h"

namespace rexxutil {

Family StemFunctions() { return {}; }

}  // namespace rexxutil
