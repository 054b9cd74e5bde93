# The version that the interpreter build in a libregina.a carries, read
# from the library itself: its text ("REXX-Regina_3.6(MT) 5.00 31 Dec
# 2011") in OUT_TEXT and its release ("3.6", "3.9.5") in OUT_RELEASE, both
# "" when the library carries none.
function(tempus_interpreter_version library out_text out_release)
  file(STRINGS ${library} versions LIMIT_COUNT 1
       REGEX "^REXX-Regina_[0-9]+\\.[0-9]+(\\.[0-9]+)?(\\(MT\\))? [0-9.]+ [0-9]+ [A-Z][a-z][a-z] [0-9]+$")
  set(text "")
  set(release "")
  if(versions MATCHES "^REXX-Regina_([0-9]+\\.[0-9]+(\\.[0-9]+)?)")
    set(text ${versions})
    set(release ${CMAKE_MATCH_1})
  endif()
  set(${out_text} "${text}" PARENT_SCOPE)
  set(${out_release} "${release}" PARENT_SCOPE)
endfunction()
