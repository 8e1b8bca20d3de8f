# Registers a GoogleTest binary with CTest one test suite at a time. Starting a process per test case costs
# more than most cases themselves under the sanitizers; a suite per process keeps the start-up cost small
# while a failure still names its suite, and the output names the failing case.
#
#   zavrek_add_gtest(<target> [TIMEOUT <seconds>] [LABELS <label>...])
function(zavrek_add_gtest target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "TEST_TARGET=${target}"
      -D "TEST_TIMEOUT=${ARG_TIMEOUT}"
      -D "TEST_LABELS=${ARG_LABELS}"
      -D "OUTPUT_FILE=${list_file}"
      -P "${PROJECT_SOURCE_DIR}/cmake/ZavrekListSuites.cmake"
    BYPRODUCTS "${list_file}"
    VERBATIM)
  # A binary that was never built shows as a failing entry rather than as no tests at all.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE "${include_file}"
    "if(EXISTS [=[${list_file}]=])\n"
    "  include([=[${list_file}]=])\n"
    "else()\n"
    "  add_test([=[${target}_NOT_BUILT]=] [=[${target}_NOT_BUILT]=])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
