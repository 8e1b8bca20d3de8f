# Registers a GoogleTest binary with CTest a few test suites at a time. Under the sanitizers, starting a
# test process costs more than most suites take to run, so a handful of suites share a process; a failing
# entry names its suites, and the output names the failing case. A suite that must start in a fresh process
# (it reads state that other suites leave behind) is named in ALONE and runs by itself.
#
#   zavrek_add_gtest(<target> [TIMEOUT <seconds>] [LABELS <label>...] [ALONE <suite>...])

# The compilers here make position-independent executables by default; CMake passes -no-pie for a target
# without position-independent code only once it has checked that the linker takes it.
include(CheckPIESupported)
check_pie_supported()

set(ZAVREK_TEST_GROUP_SIZE 8 CACHE STRING "How many test suites share a test process")

function(zavrek_add_gtest target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LABELS;ALONE" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # A test binary starts once per entry: as a position-dependent executable it has no relocations of its own
  # to apply at each start, which under the sanitizers are a good part of what a start costs.
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "TEST_TARGET=${target}"
      -D "TEST_TIMEOUT=${ARG_TIMEOUT}"
      -D "TEST_LABELS=${ARG_LABELS}"
      -D "TEST_ALONE=${ARG_ALONE}"
      -D "TEST_GROUP_SIZE=${ZAVREK_TEST_GROUP_SIZE}"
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
