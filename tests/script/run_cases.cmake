# Appends the package to the table runner and runs it; fails when the runner
# does. With FAKETIME set, the clock reads 2026-12-22 12:00 UTC and the
# today's-date cases run too.
#   cmake -DREGINA=... -DRUNNER=... -DPACKAGE=... -DPROGRAM=... [-DFAKETIME=...] -P run_cases.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${RUNNER} ${PACKAGE}
                OUTPUT_FILE ${PROGRAM} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot write ${PROGRAM}")
endif()
if(FAKETIME)
  set(command ${CMAKE_COMMAND} -E env TZ=UTC ${FAKETIME} "2026-12-22 12:00:00"
      ${REGINA} ${PROGRAM} today)
else()
  message(STATUS "faketime not found: the today's-date cases are left out")
  set(command ${REGINA} ${PROGRAM})
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the table runner failed (status ${status})")
endif()
