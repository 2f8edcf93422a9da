# Run after a test program is linked: writes OUTPUT, one CTest test for each of
# PROGRAM's test suites, run in one process with a filter on the suite. A suite
# whose every test skipped ends with the skip code and shows as skipped; one
# that also passed tests shows as passed, its skipped tests named in the log.
# ELSEWHERE: the suites (and Suite.Test tests), comma-separated, that other
# tests run: they are left out here.
cmake_minimum_required(VERSION 3.25)
set(skip_code 77)
string(REPLACE "," ";" elsewhere "${ELSEWHERE}")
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
    if(suite MATCHES "(^|/)DISABLED_" OR suite IN_LIST elsewhere)
      continue()
    endif()
    set(name "${program_name}.${suite}")
    set(filter "${suite}.*")
    set(left_out ${elsewhere})
    list(FILTER left_out INCLUDE REGEX "^${suite}\\.")
    if(left_out)
      string(REPLACE ";" ":" left_out "${left_out}")
      string(APPEND filter "-${left_out}")
    endif()
    string(APPEND text "add_test([=[${name}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${filter}]=])\n"
                       "set_tests_properties([=[${name}]=] PROPERTIES SKIP_RETURN_CODE ${skip_code}\n"
                       "  ENVIRONMENT [=[QT_QPA_PLATFORM=offscreen;ORVANE_TEST_SKIP_CODE=${skip_code}]=])\n")
  endif()
endforeach()
file(WRITE ${OUTPUT} "${text}")
