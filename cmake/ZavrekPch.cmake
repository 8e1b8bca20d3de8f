# Precompiled headers: the member pattern, the container templates and the standard headers that nearly
# every source includes are parsed once per target instead of once per unity batch. Only headers of the
# lowest layers go in, so that a source still has to include what it uses from the layers above them.
#
#   zavrek_precompile_headers(<target> [TESTS])
#
# TESTS adds GoogleTest, which every test source includes.
option(ZAVREK_PRECOMPILE_HEADERS "Precompile the headers that most sources include" ON)

set(ZAVREK_PCH_HEADERS
  <algorithm> <atomic> <chrono> <filesystem> <functional> <map> <memory> <mutex> <set> <string> <vector>
  <Reflection/ClassDefinition.h>
  <Reflection/AttributeKeys.h>
  <Reflection/MCollection.h>
  <Reflection/MObjectVector.h>
  <Reflection/MString.h>)

function(zavrek_precompile_headers target)
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  if(NOT ZAVREK_PRECOMPILE_HEADERS)
    return()
  endif()
  set(headers ${ZAVREK_PCH_HEADERS})
  if(ARG_TESTS)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
