# The settings of every build of the project's code: the host's
# (CMakeLists.txt) and each target's (stubs/target/CMakeLists.txt), which
# both include this file before their folders.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Every target is built with the compiler's common warnings. CI makes them
# errors: .ci/run sets TEMPUS_WERROR=ON in the environment of its builds.
set(werror_default OFF)
if("$ENV{TEMPUS_WERROR}")
  set(werror_default ON)
endif()
option(TEMPUS_WERROR "Treat compiler and linker warnings as errors" ${werror_default})
add_compile_options(-Wall -Wextra)
if(TEMPUS_WERROR)
  add_compile_options(-Werror)
endif()
# The linker's warnings, but for those known to be harmless
# (cmake/link_warnings.sh); with TEMPUS_WERROR any other fails the link.
set(link_werror "")
if(TEMPUS_WERROR)
  set(link_werror --werror)
endif()
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK
             "sh ${CMAKE_CURRENT_LIST_DIR}/link_warnings.sh ${link_werror}")

# 64-bit file offsets, inode numbers and times on 32-bit targets too
# (glibc 2.34 or later): without them stat and readdir fail (EOVERFLOW) on a
# file system with large inode numbers or a file dated after 2038-01-19, so
# that a packed file with such a date could not read itself, and RexxUtil's
# SysFileTree would find nothing. The interpreter's libregina.a keeps the
# C library's 32-bit time on Debian 12's 32-bit targets and Debian 13's
# i386 (Debian 13's armel and armhf one has 64-bit time): no value whose
# layout holds a time_t passes between it and this code, but in the clock
# and stat functions that libc/ wraps for it, which take its own types
# (libc/preloaded_clock.cc, libc/interpreter_stat.cc).
add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)

include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/static_libraries.cmake)
