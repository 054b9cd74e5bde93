#include "command_code.h"

#include <cstring>

#include "internals.h"

namespace interp {
namespace {

bool code_set = false;
int code = 0;
std::string cut_to;

}  // namespace

void SetCommandCode(int value, const std::string& description) {
  code = value;
  code_set = true;
  cut_to = description;
}

}  // namespace interp

// Only the code and the command's counted string are touched; the string
// is the interpreter's own copy of the command, made for this call.
extern "C" interp::Streng* __wrap___regina_SubCom(interp::Tsd* tsd, const interp::Streng* command,
                                                  const interp::Streng* environment, int* rc) {
  using namespace interp;
  code_set = false;
  Streng* text = __real___regina_SubCom(tsd, command, environment, rc);
  if (code_set) {  // the handler ran; other environments keep theirs
    *rc = code;
    Streng* own = const_cast<Streng*>(command);
    if (own && !cut_to.empty() && cut_to.size() < static_cast<size_t>(own->length)) {
      std::memcpy(own->text, cut_to.data(), cut_to.size());
      own->length = static_cast<int>(cut_to.size());
    }
  }
  code_set = false;
  cut_to.clear();
  return text;
}
