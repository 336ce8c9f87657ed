# velinor_test_suites(<target> [PER_TEST <suite>...] [PG <suite>...] [PG_LEAVE_OUT <suite.test>...]):
# one ctest test for each test suite of the test program <target>, run in a process of its own
# with the filter "<suite>.*". A process per suite instead of per test saves loading the program
# and its libraries a thousand times; the suites named after PER_TEST keep a process per test
# (their tests change state a process sets up only once). The suites named after PG run a second
# time as "<suite>@Pg" on the database server (VELINOR_TEST_ENGINE=Pg: each test on a fresh
# database of the run's private server), without the tests named after PG_LEAVE_OUT. The list
# is made after each build, from the program's own --gtest_list_tests.
function(velinor_test_suites target)
  cmake_parse_arguments(arg "" "" "PER_TEST;PG;PG_LEAVE_OUT" ${ARGN})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  string(REPLACE ";" "," per_test "${arg_PER_TEST}")
  string(REPLACE ";" "," pg "${arg_PG}")
  string(REPLACE ";" "," pg_leave_out "${arg_PG_LEAVE_OUT}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${target}> -D OUT=${list_file}
            -D "PER_TEST=${per_test}" -D "PG=${pg}" -D "PG_LEAVE_OUT=${pg_leave_out}"
            -D WORKDIR=${CMAKE_CURRENT_BINARY_DIR}
            -P ${CMAKE_SOURCE_DIR}/cmake/TestSuitesList.cmake
    BYPRODUCTS ${list_file}
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS \"${list_file}\")\n  include(\"${list_file}\")\nelse()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
