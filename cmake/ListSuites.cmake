# Run after a test program is linked: writes OUTPUT, one CTest test for each of
# PROGRAM's test suites, run in one process with a filter on the suite.
execute_process(COMMAND ${PROGRAM} --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed: ${result}")
endif()
get_filename_component(program_name ${PROGRAM} NAME)
string(REPLACE "\n" ";" lines "${listing}")
set(text "")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends its name with a dot.
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
    set(suite ${CMAKE_MATCH_1})
    if(suite MATCHES "(^|/)DISABLED_")
      continue()
    endif()
    set(name "${program_name}.${suite}")
    string(APPEND text "add_test([=[${name}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${suite}.*]=])\n"
                       "set_tests_properties([=[${name}]=] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
  endif()
endforeach()
file(WRITE ${OUTPUT} "${text}")
