# The interpreter is linked in statically, so that a packed file
# needs nothing but libc and always runs on the interpreter build that made it.
# Included by the host build and by each cross build of the launcher stub.
find_library(REGINA_STATIC NAMES libregina.a REQUIRED)
find_path(REGINA_INCLUDE rexxsaa.h REQUIRED)
# The C library's crypt, which Regina 3.9.5 calls (libcrypt-dev); a static
# library adds only what is called, so an interpreter without it is linked
# as before.
find_library(CRYPT_STATIC NAMES libcrypt.a)
set(crypt "")
if(CRYPT_STATIC)
  set(crypt ${CRYPT_STATIC})
endif()
add_library(regina INTERFACE)
target_include_directories(regina INTERFACE ${REGINA_INCLUDE})
target_link_libraries(regina INTERFACE ${REGINA_STATIC} ${crypt} ${CMAKE_DL_LIBS} m pthread)

# Every program that is shipped (the stub, and so every packed file, and
# rxpack) is linked fully static: no program interpreter, no needed
# library, so that it runs on any Linux of its architecture whatever C
# library it has, or none. static-pie (the address-space randomisation of a
# shared-library build) where the target's C library has its start file
# rcrt1.o, else plain static; the check is made once per toolchain, so a new
# target gets the right one by itself. -static-pie takes the C++ runtime
# statically as it is: it must not be combined with -static-libstdc++, for
# which g++ ends the runtime with -Bdynamic and the linker then takes the
# shared libm and libc (docs/packed-format.md, "Static linking").
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
check_cxx_source_compiles("int main() { return 0; }" TEMPUS_STATIC_PIE)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
# The relative relocations that a static-pie program applies to itself at
# start, packed (DT_RELR) where the target's linker can (it warns and
# ignores the option where it cannot): fewer bytes, and a third less
# relocating work.
set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie -Wl,-z,pack-relative-relocs)
check_cxx_source_compiles("int main() { return 0; }" TEMPUS_PACKED_RELOCS
                          FAIL_REGEX "pack-relative-relocs ignored")
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(TEMPUS_STATIC_PIE AND TEMPUS_PACKED_RELOCS)
  set(TEMPUS_STATIC_LINK -static-pie -Wl,-z,pack-relative-relocs CACHE INTERNAL "")
elseif(TEMPUS_STATIC_PIE)
  set(TEMPUS_STATIC_LINK -static-pie CACHE INTERNAL "")
else()
  set(TEMPUS_STATIC_LINK -static CACHE INTERNAL "")
endif()
# What the static C library changes is handled in libc/: name lookups with
# its built-in sources only (wrapped, configured at the first lookup), the
# clock that libfaketime would set, a terminate handler that needs no
# demangler, and the interpreter's random seed kept until a number is drawn.
set(TEMPUS_LIBC_DIR ${CMAKE_CURRENT_LIST_DIR}/../libc)

function(tempus_static_program target)
  if(TEMPUS_SANITIZE)  # the sanitizers' runtimes are shared libraries
    return()
  endif()
  target_link_options(${target} PRIVATE ${TEMPUS_STATIC_LINK}
    -Wl,--wrap=time,--wrap=gettimeofday,--wrap=clock_gettime
    -Wl,--wrap=__xstat,--wrap=__lxstat,--wrap=__fxstat,--wrap=__xstat64,--wrap=__lxstat64,--wrap=__fxstat64
    -Wl,--wrap=getpwuid,--wrap=getpwnam,--wrap=getgrgid,--wrap=getgrnam
    -Wl,--wrap=gethostbyname,--wrap=getaddrinfo
    -Wl,--wrap=srandom,--wrap=random)
  target_sources(${target} PRIVATE ${TEMPUS_LIBC_DIR}/builtin_lookups.cc
                                   ${TEMPUS_LIBC_DIR}/preloaded_clock.cc
                                   ${TEMPUS_LIBC_DIR}/interpreter_stat.cc
                                   ${TEMPUS_LIBC_DIR}/terminate.cc
                                   ${TEMPUS_LIBC_DIR}/lazy_seed.cc)
  # (libc/interpreter_stat.cc, the stat entries the interpreter calls, is
  # built with its time: the C library's old 32-bit one on 32-bit targets.)
  # There the project's own code, built with 64-bit time, calls the clock by
  # the names of the 64-bit functions; the interpreter calls the old ones
  # (libc/preloaded_clock.cc wraps both).
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options(${target} PRIVATE
      -Wl,--wrap=__time64,--wrap=__gettimeofday64,--wrap=__clock_gettime64)
  endif()
endfunction()
