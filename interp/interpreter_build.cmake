# Build step (cmake -P): writes OUTPUT, the header that names the
# interpreter build in LIBRARY (the libregina.a that is linked) by the
# version text it carries, for internals.h to take that build's values.
file(STRINGS ${LIBRARY} versions LIMIT_COUNT 1
     REGEX "^REXX-Regina_[0-9]+\\.[0-9]+(\\.[0-9]+)?(\\(MT\\))? [0-9.]+ [0-9]+ [A-Z][a-z][a-z] [0-9]+$")
set(version "")
set(number 0)
if(versions MATCHES "^REXX-Regina_([0-9]+)\\.([0-9]+)(\\.([0-9]+))?")
  set(version ${versions})
  set(patch 0)
  if(CMAKE_MATCH_4)
    set(patch ${CMAKE_MATCH_4})
  endif()
  math(EXPR number "${CMAKE_MATCH_1} * 10000 + ${CMAKE_MATCH_2} * 100 + ${patch}")
endif()
set(text "// Written by interp/interpreter_build.cmake from ${LIBRARY}.
#define TEMPUS_REGINA_VERSION \"${version}\"
#define TEMPUS_REGINA ${number}
")
file(WRITE ${OUTPUT} "${text}")
