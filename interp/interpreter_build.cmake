# Build step (cmake -P): writes OUTPUT, the header that names the
# interpreter build in LIBRARY (the libregina.a that is linked) by the
# version text it carries, for internals.h to take that build's values.
include(${CMAKE_CURRENT_LIST_DIR}/interpreter_version.cmake)
tempus_interpreter_version(${LIBRARY} version release)
set(number 0)
if(release MATCHES "^([0-9]+)\\.([0-9]+)(\\.([0-9]+))?$")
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
