# Writes OUT, the C++ rows {first, last, ideograph} of Unicode's
# EquivalentUnifiedIdeograph data IN: the radicals and strokes that stand
# for an ideograph.
file(STRINGS ${IN} lines REGEX "^[0-9A-F]")
set(rows "// Made from ${IN} when the tree is built.\n")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([0-9A-F]+)(\\.\\.([0-9A-F]+))? *; *([0-9A-F]+)")
    message(FATAL_ERROR "${IN}: unreadable line ${line}")
  endif()
  set(first ${CMAKE_MATCH_1})
  set(last ${CMAKE_MATCH_3})
  if(NOT last)
    set(last ${first})
  endif()
  string(APPEND rows "{0x${first}, 0x${last}, 0x${CMAKE_MATCH_4}},\n")
endforeach()
file(WRITE ${OUT} "${rows}")
