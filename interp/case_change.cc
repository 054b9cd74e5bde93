/*
 * Does the work of UPPER and LOWER on a copy of the text. The two wrappers at the end hand their
 * name and byte changer to Changed, which reads the arguments through the interpreter's checks and
 * fills in defaults. ChangeCase computes the answer, which goes back as a new interpreter string.
 */
#include "case_change.h"

#include <algorithm>

#include "internals.h"

// The interpreter's own checks of a built-in function's arguments, each
// raising the error it raises for its built-in functions, and its case
// tables.
extern "C" {
void __regina_checkparam(const interp::ParamBox* args, int least, int most, const char* name);
int __regina_atopos(interp::Tsd* tsd, const interp::Streng* text, const char* name, int arg);
int __regina_atozpos(interp::Tsd* tsd, const interp::Streng* text, const char* name, int arg);
char __regina_getonechar(interp::Tsd* tsd, const interp::Streng* text, const char* name, int arg);
void __regina_mem_upper(void* bytes, int length);
void __regina_mem_lower(void* bytes, int length);
}

namespace interp {

std::string ChangeCase(const std::string& text, long start, long length, char pad,
                       CaseChanger change) {
  long size = static_cast<long>(text.size());
  std::string result = text;
  // A start past the end is held at the end: for "foobar" and start 100, from is 6 and count 0, so
  // nothing changes.
  long from = std::min(start - 1, size);
  long count = std::min({length, size, size - from});
  if (count > 0) change(&result[static_cast<size_t>(from)], static_cast<int>(count));
  // Padding is measured against the whole text, not from |start|: "foobar" with 9, 10, '*' gets
  // four stars.
  if (length > size) result.append(static_cast<size_t>(length - size), pad);
  return result;
}

namespace {

// The arguments (string [, start [, length [, pad]]]) read as the
// interpreter reads them.
Streng* Changed(Tsd* tsd, const ParamBox* args, const char* name, CaseChanger change) {
  // Must come before the reads below, which use the first argument without a null test.
  __regina_checkparam(args, 1, 4, name);
  const Streng* text = args->value;
  int size = text->length;
  const ParamBox* second = args->next;
  // An argument may be missing from the list or be a box with a null value; both take the default.
  int start = second && second->value ? __regina_atopos(tsd, second->value, name, 2) : 1;
  const ParamBox* third = second ? second->next : nullptr;
  // The default is the rest of the text: size 6 and start 3 give 4, start 7 gives 0.
  int length = third && third->value ? __regina_atozpos(tsd, third->value, name, 3)
                                     : (size >= start ? size - start + 1 : 0);
  const ParamBox* fourth = third ? third->next : nullptr;
  char pad = fourth && fourth->value ? __regina_getonechar(tsd, fourth->value, name, 4) : ' ';
  std::string changed = ChangeCase(std::string(text->text, static_cast<size_t>(size)), start,
                                   length, pad, change);
  return NewString(tsd, changed.data(), changed.size());
}

}  // namespace
}  // namespace interp

extern "C" {

interp::Streng* __wrap___regina_arexx_upper(interp::Tsd* tsd, const interp::ParamBox* args) {
  return interp::Changed(tsd, args, "UPPER", __regina_mem_upper);
}

interp::Streng* __wrap___regina_rex_lower(interp::Tsd* tsd, const interp::ParamBox* args) {
  return interp::Changed(tsd, args, "LOWER", __regina_mem_lower);
}

}  // extern "C"
