# Fails when PROGRAM links a library matching LIBRARIES (a regular expression)
# that only some of its users need: those are loaded (dlopen) when first used,
# not at every start. Run by CTest.
execute_process(COMMAND objdump -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
foreach(entry ${needed})
  if(entry MATCHES "${LIBRARIES}")
    message(FATAL_ERROR "${PROGRAM} loads at start: ${entry}")
  endif()
endforeach()
