// Setting many variables of the running routine from inside an external
// function's call, as the variable pool's direct request (RXSHV_SET) sets
// them, without the pool's copies and checks of each request.
#ifndef TEMPUS_INTERP_VARIABLES_H_
#define TEMPUS_INTERP_VARIABLES_H_

#include <cstddef>
#include <string_view>

namespace interp {

struct Streng;

class DirectVariables {
 public:
  DirectVariables() = default;
  ~DirectVariables();
  DirectVariables(const DirectVariables&) = delete;
  DirectVariables& operator=(const DirectVariables&) = delete;

  // Sets |name| to |head| followed by |tail|. |name| is an element of a
  // stem given by its own name: the stem's name in upper case, a period,
  // the tail as it stands ("LIST.17"); it must be a valid symbol that does
  // not start with a period (the caller has checked the stem's name once).
  // Nothing is traced and no condition is raised, as for the pool.
  void Set(std::string_view name, std::string_view head, std::string_view tail);

 private:
  Streng* name_ = nullptr;  // the interpreter's string, reused for every name
};

}  // namespace interp

#endif  // TEMPUS_INTERP_VARIABLES_H_
