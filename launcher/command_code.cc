#include "command_code.h"

#include <cstring>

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

// The interpreter's internal types stay opaque here: only the code and the
// command's counted string are touched; the string is the interpreter's
// own copy of the command, made for this call.
struct tsd_t;
struct streng {
  int length, room;
  char text[1];
};

extern "C" streng* __real___regina_SubCom(tsd_t* tsd, const streng* command,
                                          const streng* environment, int* rc);

extern "C" streng* __wrap___regina_SubCom(tsd_t* tsd, const streng* command,
                                          const streng* environment, int* rc) {
  code_set = false;
  streng* text = __real___regina_SubCom(tsd, command, environment, rc);
  if (code_set) {  // the handler ran; other environments keep theirs
    *rc = code;
    streng* own = const_cast<streng*>(command);
    if (own && !cut_to.empty() && cut_to.size() < static_cast<size_t>(own->length)) {
      std::memcpy(own->text, cut_to.data(), cut_to.size());
      own->length = static_cast<int>(cut_to.size());
    }
  }
  code_set = false;
  cut_to.clear();
  return text;
}
