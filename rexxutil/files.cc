#include "family.h"

namespace rexxutil {

Family FileFunctions() { return {}; }

}  // namespace rexxutil
