/*
 * Builds each value in one interpreter string and hands it over, while the name goes through a
 * string kept between calls, so setting many elements seldom allocates for names.
 */
#include "variables.h"

#include <cstring>

#include "internals.h"

namespace interp {

namespace {

Tsd* State() { return reinterpret_cast<Tsd*>(__regina_tsd); }

}  // namespace

DirectVariables::~DirectVariables() {
  if (name_) __regina_give_a_strengTSD(State(), name_);
}

void DirectVariables::Set(std::string_view name, std::string_view head, std::string_view tail) {
  Tsd* tsd = State();
  // The first request is for at least 32 bytes, which "LIST.17" fits; a later 40-byte name that
  // finds too little room gives that string back and asks for 40.
  if (!name_ || static_cast<size_t>(name_->room) < name.size()) {
    if (name_) __regina_give_a_strengTSD(tsd, name_);
    name_ = __regina_get_a_strengTSD(tsd, static_cast<int>(name.size() < 32 ? 32 : name.size()));
  }
  std::memcpy(name_->text, name.data(), name.size());
  name_->length = static_cast<int>(name.size());
  // The interpreter takes the value as its own; the name it copies.
  Streng* value = __regina_get_a_strengTSD(tsd, static_cast<int>(head.size() + tail.size()));
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!head.empty()) std::memcpy(value->text, head.data(), head.size());
  if (!tail.empty()) std::memcpy(value->text + head.size(), tail.data(), tail.size());
  value->length = static_cast<int>(head.size() + tail.size());
  int state = __regina_variables_per_SAA(tsd);
  __regina_setdirvalue(tsd, name_, value);
  __regina_restore_variable_state(tsd, state);
}

}  // namespace interp
