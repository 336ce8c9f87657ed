# Build-time half of velinor_sources(): groups the sources again (SCAN, the awk command line,
# from INPUTS) and compares the result with the grouping CMake used (RECORD). When it changed,
# the record is updated, which makes the next build re-run CMake, and this build stops: the
# translation units it would compile still follow the old grouping.
cmake_minimum_required(VERSION 3.24)
include(${INPUTS})
execute_process(COMMAND ${SCAN} OUTPUT_VARIABLE groups RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TARGET}: grouping the sources for the unity build failed")
endif()
file(READ ${RECORD} recorded)
if(NOT recorded STREQUAL groups)
  file(WRITE ${RECORD} "${groups}")
  string(REPLACE "\n" ";" now "${groups}")
  string(REPLACE "\n" ";" before "${recorded}")
  list(REMOVE_ITEM now ${before} "")
  list(JOIN now "\n  " changed)
  message(FATAL_ERROR "${TARGET}: the unity groups changed (group, file, reason):\n  ${changed}\n"
    "Build again: CMake runs again and compiles the target in the new groups.")
endif()
