# At configure time: builds layout_check.cc against the libregina.a this
# build links (for another target, with its compiler, and runs it under its
# emulator) and stops when the interpreter is not the build internals.h
# describes, saying what differs. TEMPUS_INTERP_DEFINES (a list of NAME=VALUE)
# puts other values in place of internals.h's, as a test of the check does.
function(tempus_check_interpreter_layout)
  set(here ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(options)
  foreach(name __regina_SubCom __regina_CloseOpenFiles __regina_rex_rxfuncadd
               __regina_rex_rxfuncquery)
    list(APPEND options -Wl,--wrap=${name})
  endforeach()
  set(defines)
  foreach(define ${TEMPUS_INTERP_DEFINES})
    list(APPEND defines -D${define})
  endforeach()
  try_run(ran built SOURCES ${here}/layout_check.cc ${here}/variables.cc ${here}/probe_main.cc
          CMAKE_FLAGS -DINCLUDE_DIRECTORIES=${REGINA_INCLUDE}
          COMPILE_DEFINITIONS ${defines}
          LINK_OPTIONS ${options}
          LINK_LIBRARIES ${REGINA_STATIC} ${CMAKE_DL_LIBS} m pthread
          CXX_STANDARD 17
          COMPILE_OUTPUT_VARIABLE compiled
          RUN_OUTPUT_VARIABLE said)
  if(NOT built)
    message(FATAL_ERROR "The interpreter check (interp/layout_check.cc) does not build "
                        "against ${REGINA_STATIC}:\n${compiled}")
  endif()
  if(NOT ran EQUAL 0)
    message(FATAL_ERROR "${REGINA_STATIC} is not the interpreter build that interp/internals.h "
                        "was verified against:\n${said}")
  endif()
  message(STATUS "Interpreter layout: as interp/internals.h has it")
endfunction()
