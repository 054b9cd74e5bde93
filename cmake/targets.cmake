# Reads the table of targets (targets.txt beside this file) for the Debian
# release this machine runs, and makes from it what the code reads:
#   TEMPUS_DEBIAN_RELEASE   the release (VERSION_ID of /etc/os-release)
#   TEMPUS_ARCH             the architecture this build is for
#   TEMPUS_TARGETS          the release's targets, in the table's order
#   TEMPUS_TARGET_<arch>_<COLUMN>  each column of each line (UNAME, MACHINE, ...)
#   generated/targets_table.h  the whole table for C++, as the X-macro
#                           TEMPUS_TARGET_TABLE(X), every line with whether
#                           it is one of this release's
#   targets.txt             (in the build folder) the release's lines, for the tests
set(TEMPUS_TARGETS_TABLE ${CMAKE_CURRENT_LIST_DIR}/targets.txt CACHE FILEPATH
    "The table of targets")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TEMPUS_TARGETS_TABLE})

set(columns ARCH UNAME MACHINE BITS ORDER EFLAGS QEMU TRIPLET MULTIARCH RELEASES)
file(STRINGS ${TEMPUS_TARGETS_TABLE} lines REGEX "^[a-z0-9]")
set(all "")
set(releases "")
foreach(line ${lines})
  string(STRIP "${line}" line)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(LENGTH fields count)
  if(NOT count EQUAL 10)
    message(FATAL_ERROR "${TEMPUS_TARGETS_TABLE}: a line needs 10 columns: ${line}")
  endif()
  list(GET fields 0 arch)
  foreach(column IN ZIP_LISTS columns fields)
    set(TEMPUS_TARGET_${arch}_${column_0} ${column_1})
  endforeach()
  string(REPLACE "," ";" TEMPUS_TARGET_${arch}_RELEASES "${TEMPUS_TARGET_${arch}_RELEASES}")
  list(APPEND releases ${TEMPUS_TARGET_${arch}_RELEASES})
  list(APPEND all ${arch})
endforeach()

# The release: this machine's, unless given; a Debian without a version
# (testing, unstable) or another system takes the newest the table knows.
if(NOT TEMPUS_DEBIAN_RELEASE)
  set(release "")
  if(EXISTS /etc/os-release)
    file(STRINGS /etc/os-release version REGEX "^VERSION_ID=")
    string(REGEX REPLACE "^VERSION_ID=\"?([0-9]+).*" "\\1" release "${version}")
  endif()
  if(NOT release IN_LIST releases)
    list(SORT releases COMPARE NATURAL ORDER DESCENDING)
    list(GET releases 0 newest)
    message(STATUS "Debian release '${release}' is not in ${TEMPUS_TARGETS_TABLE}: "
                   "taking its newest, ${newest}")
    set(release ${newest})
  endif()
  set(TEMPUS_DEBIAN_RELEASE ${release} CACHE STRING "The Debian release whose targets are built")
endif()

set(TEMPUS_TARGETS "")
set(release_lines "")
set(table "")
foreach(arch ${all})
  set(in_release false)
  if(TEMPUS_DEBIAN_RELEASE IN_LIST TEMPUS_TARGET_${arch}_RELEASES)
    set(in_release true)
    list(APPEND TEMPUS_TARGETS ${arch})
  endif()
  set(uname ${TEMPUS_TARGET_${arch}_UNAME})
  if(uname STREQUAL "-")
    set(uname "")
  endif()
  set(flag 0)
  set(clear 0)
  set(eflags ${TEMPUS_TARGET_${arch}_EFLAGS})
  if(eflags MATCHES "^\\+(.*)")
    set(flag ${CMAKE_MATCH_1})
  elseif(eflags MATCHES "^-(.+)")
    set(clear ${CMAKE_MATCH_1})
  endif()
  set(big false)
  if(TEMPUS_TARGET_${arch}_ORDER STREQUAL be)
    set(big true)
  endif()
  string(APPEND table "  X(\"${arch}\", \"${uname}\", ${TEMPUS_TARGET_${arch}_MACHINE}, "
         "${TEMPUS_TARGET_${arch}_BITS}, ${big}, ${flag}, ${clear}, "
         "\"${TEMPUS_TARGET_${arch}_QEMU}\", ${in_release}) \\\n")
endforeach()
foreach(line ${lines})
  string(REGEX MATCH "^[^ \t]+" arch "${line}")
  if(arch IN_LIST TEMPUS_TARGETS)
    string(APPEND release_lines "${line}\n")
  endif()
endforeach()

# The architecture of this build: given (a cross build), else the host's.
if(NOT TEMPUS_ARCH)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE TEMPUS_ARCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT TEMPUS_ARCH)
  foreach(arch ${TEMPUS_TARGETS})
    if(TEMPUS_TARGET_${arch}_UNAME STREQUAL CMAKE_HOST_SYSTEM_PROCESSOR)
      set(TEMPUS_ARCH ${arch})
    endif()
  endforeach()
endif()
if(NOT TEMPUS_ARCH IN_LIST TEMPUS_TARGETS)
  message(FATAL_ERROR "This machine's architecture '${TEMPUS_ARCH}' is not a target of "
                      "Debian ${TEMPUS_DEBIAN_RELEASE} in ${TEMPUS_TARGETS_TABLE}")
endif()

file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/targets_table.h CONTENT
"// Made by cmake/targets.cmake from ${TEMPUS_TARGETS_TABLE}.
// X(arch, uname, machine, bits, big_endian, eflags_set, eflags_clear,
//   qemu, in_release) for each line of the table.
#define TEMPUS_TARGET_TABLE(X) \\
${table}
#define TEMPUS_BUILD_ARCH \"${TEMPUS_ARCH}\"
#define TEMPUS_DEBIAN_RELEASE \"${TEMPUS_DEBIAN_RELEASE}\"
" @ONLY)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/targets.txt CONTENT
     "# Debian ${TEMPUS_DEBIAN_RELEASE}'s lines of ${TEMPUS_TARGETS_TABLE}\n${release_lines}" @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)
