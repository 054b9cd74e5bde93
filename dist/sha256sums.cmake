# Run by cpack after it made its packages (CPACK_POST_BUILD_SCRIPTS):
# writes SHA256SUMS beside them, as sha256sum(1) writes it, so that
# "sha256sum -c SHA256SUMS" checks a download. Lines of packages made by an
# earlier run (cpack -G DEB, then -G TGZ) are kept; a file made again gets
# its new sum. The packages are summed where cpack made them, before it
# copies them to CPACK_PACKAGE_DIRECTORY, where SHA256SUMS goes.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name ${package} NAME)
  set(sums ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS)
  set(lines "")
  if(EXISTS ${sums})
    file(STRINGS ${sums} old)
    foreach(line IN LISTS old)  # by name as it stands ("+" and "." are no patterns)
      string(LENGTH "${line}" length)
      if(length GREATER 66)
        string(SUBSTRING "${line}" 66 -1 old_name)
        if(NOT old_name STREQUAL name)
          list(APPEND lines "${line}")
        endif()
      endif()
    endforeach()
  endif()
  file(SHA256 ${package} sum)
  list(APPEND lines "${sum}  ${name}")
  list(SORT lines COMPARE STRING)
  list(JOIN lines "\n" text)
  file(WRITE ${sums} "${text}\n")
endforeach()
