# Writes the ctest tests of one test program: a test per suite ("Suite.*"), a test per test for
# the suites in PER_TEST (comma-separated). Run after the program is built.
#   EXE, OUT, PER_TEST, WORKDIR
cmake_minimum_required(VERSION 3.24)
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${EXE} --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed: ${rc}")
endif()
string(REPLACE "," ";" per_test "${PER_TEST}")
string(REPLACE "\n" ";" lines "${listing}")

set(env "QT_QPA_PLATFORM=offscreen")
set(script "")
set(suite "")
set(seen "")
macro(add_one name filter timeout)
  string(APPEND script
    "add_test([==[${name}]==] \"${EXE}\" \"--gtest_filter=${filter}\")\n"
    "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT \"${env}\" TIMEOUT ${timeout}"
    " WORKING_DIRECTORY \"${WORKDIR}\")\n")
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite IN_LIST per_test)
      add_one("${suite}" "${suite}.*" 1200)
    endif()
    list(APPEND seen "${suite}")
  elseif(line MATCHES "^  ([^ #]+)" AND suite IN_LIST per_test)
    add_one("${suite}.${CMAKE_MATCH_1}" "${suite}.${CMAKE_MATCH_1}" 300)
  endif()
endforeach()
# A suite named to run per test that no longer exists is a stale entry.
foreach(s IN LISTS per_test)
  if(NOT s IN_LIST seen)
    message(FATAL_ERROR "${EXE}: no test suite ${s}")
  endif()
endforeach()
file(WRITE "${OUT}.new" "${script}")
file(RENAME "${OUT}.new" "${OUT}")
