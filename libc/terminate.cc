// What a shipped program does when an exception escapes, or the C++ runtime
// otherwise ends it.
//
// The C++ runtime's default handler names the exception's type demangled,
// and so links the whole demangler (47 KB, and 400 pointers that a
// static-pie program relocates at every start) into every program.
// Defining the handler's variable here keeps the runtime's own definition,
// and the demangler with it, out of the link. The message is the runtime's,
// with the type's name as the compiler spells it; then abort() as before.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <exception>
#include <typeinfo>

namespace {

void Say(const char* text) {
  if (write(STDERR_FILENO, text, strlen(text)) < 0) return;
}

[[noreturn]] void Terminate() {
  static bool again = false;  // a throw from what() below ends here too
  if (!again) {
    again = true;
    if (std::exception_ptr current = std::current_exception()) {
      Say("terminate called after throwing an exception\n");
      try {
        std::rethrow_exception(current);
      } catch (const std::exception& e) {
        Say("  what():  ");
        Say(e.what());
        Say("\n");
      } catch (...) {
      }
    } else {
      Say("terminate called without an active exception\n");
    }
  }
  abort();
}

}  // namespace

namespace __cxxabiv1 {
std::terminate_handler __terminate_handler = Terminate;
}
