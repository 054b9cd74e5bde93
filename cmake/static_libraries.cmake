# The interpreter and zlib are linked in statically, so that a packed file
# needs nothing but libc and always runs on the interpreter build that made it.
# Included by the host build and by each cross build of the launcher stub.
find_library(REGINA_STATIC NAMES libregina.a REQUIRED)
find_library(ZLIB_STATIC NAMES libz.a REQUIRED)
find_path(REGINA_INCLUDE rexxsaa.h REQUIRED)
add_library(regina INTERFACE)
target_include_directories(regina INTERFACE ${REGINA_INCLUDE})
target_link_libraries(regina INTERFACE ${REGINA_STATIC} ${CMAKE_DL_LIBS} m pthread)
add_library(zlib_static INTERFACE)
target_link_libraries(zlib_static INTERFACE ${ZLIB_STATIC})
