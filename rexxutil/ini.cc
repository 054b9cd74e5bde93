#include "family.h"

namespace rexxutil {

Family IniFunctions() { return {}; }

}  // namespace rexxutil
