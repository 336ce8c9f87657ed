# Build-time half of velinor_unity(): groups the sources again (SCAN, the awk command line) and
# compares the result with the grouping CMake used (RECORD). When it changed, the record is
# updated, which makes the next build re-run CMake, and this build stops: the translation units
# it would compile still follow the old grouping.
execute_process(COMMAND ${SCAN} OUTPUT_VARIABLE groups RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TARGET}: grouping the sources for the unity build failed")
endif()
file(READ ${RECORD} recorded)
if(NOT recorded STREQUAL groups)
  file(WRITE ${RECORD} "${groups}")
  message(FATAL_ERROR "${TARGET}: the unity groups changed (group, file, reason):\n${groups}"
    "Build again: CMake runs again and compiles the target in the new groups.")
endif()
