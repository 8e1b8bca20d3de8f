# Run after a test binary is built: lists its suites and writes CTest entries that each run a few of them.
# TEST_GROUP_SIZE suites share a process; the suites named in TEST_ALONE get a process of their own.
cmake_policy(VERSION 3.22)
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}): ${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
set(seen "")
set(group_names "")
set(group_filters "")

# An entry is named after all its suites, so that a failing entry tells which suites it ran (the output
# names the failing case) and `ctest -R <suite>` still finds a suite.
function(add_entry names filters)
  list(JOIN names "+" joined_names)
  list(JOIN filters ":" joined_filters)
  set(name "${TEST_TARGET}:${joined_names}")
  string(APPEND content
    "add_test([=[${name}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${joined_filters}]=] --gtest_brief=1)\n"
    "set_tests_properties([=[${name}]=] PROPERTIES TIMEOUT ${TEST_TIMEOUT} LABELS [=[${TEST_LABELS}]=])\n")
  set(content "${content}" PARENT_SCOPE)
endfunction()

foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with a point; case lines are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    set(filter "${suite}.*")
    # A typed suite comes once per type ("Kinds/0", "Kinds/1" ...): one process runs all its types.
    if(suite MATCHES "^(.+)/[0-9]+$")
      set(suite "${CMAKE_MATCH_1}")
      set(filter "${suite}/*.*")
    endif()
    list(FIND seen "${suite}" known)
    if(NOT known EQUAL -1)
      continue()
    endif()
    list(APPEND seen "${suite}")
    if("${suite}" IN_LIST TEST_ALONE)
      add_entry("${suite}" "${filter}")
      continue()
    endif()
    list(APPEND group_names "${suite}")
    list(APPEND group_filters "${filter}")
    list(LENGTH group_names count)
    if(count GREATER_EQUAL TEST_GROUP_SIZE)
      add_entry("${group_names}" "${group_filters}")
      set(group_names "")
      set(group_filters "")
    endif()
  endif()
endforeach()
if(group_names)
  add_entry("${group_names}" "${group_filters}")
endif()
file(WRITE "${OUTPUT_FILE}" "${content}")
