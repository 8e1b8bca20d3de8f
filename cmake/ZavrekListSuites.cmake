# Run after a test binary is built: lists its suites and writes one CTest entry per suite.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}): ${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
set(seen "")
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
    set(name "${TEST_TARGET}:${suite}")
    string(APPEND content
      "add_test([=[${name}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${filter}]=] --gtest_brief=1)\n"
      "set_tests_properties([=[${name}]=] PROPERTIES TIMEOUT ${TEST_TIMEOUT} LABELS [=[${TEST_LABELS}]=])\n")
  endif()
endforeach()
file(WRITE "${OUTPUT_FILE}" "${content}")
