# Every plug-in library of the system is built the same way:
#
#   zavrek_add_plugin(<name> FOLDER <plug-in folder> SOURCES <sources...> LIBRARIES <libraries...>
#                     [ENTRY <source>])
#
# makes the MODULE library <name>.so (no "lib" prefix) in the build tree's plugins/<folder>/ and installs it
# in plugins/<folder>/ below the installation folder, where the package manager looks for it. Only the entry
# define_package is exported; the rest of the plug-in is built with hidden visibility. The sources are
# compiled once, into the object library <name>-objects, which the plug-in's own tests link directly (the
# tests of a plug-in cannot link the module itself). The ENTRY source, the one that holds the entry, is
# compiled into the module alone, so that a test may link the objects of several plug-ins.
set(ZAVREK_PLUGIN_OUTPUT_DIR ${CMAKE_BINARY_DIR}/plugins)

function(zavrek_add_plugin name)
  cmake_parse_arguments(ARG "" "FOLDER;ENTRY" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT ARG_FOLDER)
    message(FATAL_ERROR "zavrek_add_plugin(${name}) needs a FOLDER")
  endif()
  add_library(${name}-objects OBJECT ${ARG_SOURCES})
  set_target_properties(${name}-objects PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name}-objects PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}-objects PUBLIC ${ARG_LIBRARIES})
  zavrek_precompile_headers(${name}-objects)

  add_library(${name} MODULE $<TARGET_OBJECTS:${name}-objects> ${ARG_ENTRY})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    SUFFIX ".so"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${ZAVREK_PLUGIN_OUTPUT_DIR}/${ARG_FOLDER}
    # Installed two folders below the installation folder, beside which the libraries lie.
    INSTALL_RPATH "$ORIGIN/../../${CMAKE_INSTALL_LIBDIR}")
  install(TARGETS ${name} LIBRARY DESTINATION plugins/${ARG_FOLDER})
  set_property(GLOBAL APPEND PROPERTY ZAVREK_PLUGIN_TARGETS ${name})
endfunction()

# Makes the target depend on every plug-in of the system, as the installation holds them all. The plug-ins
# are defined after the program, so the dependencies are added once the whole project has been read.
function(zavrek_depend_on_all_plugins target)
  # A deferred call reads its arguments when it runs: the target's name goes in as text.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL zavrek_add_plugin_dependencies [[${target}]])")
endfunction()

function(zavrek_add_plugin_dependencies target)
  get_property(plugins GLOBAL PROPERTY ZAVREK_PLUGIN_TARGETS)
  add_dependencies(${target} ${plugins})
endfunction()

# The programs and tests that install the image plug-ins and load them as the program does
# (plugins/imgcore/tests/common/ProgramPlugins.h) are built after those libraries and told where they lie.
function(zavrek_use_image_plugins target)
  add_dependencies(${target} imgcore-model imgcore-process imgcore-ui imgeffect-process imgpaint-process
    imgpaint-ui)
  target_compile_definitions(${target} PRIVATE
    ZAVREK_IMGCORE_MODEL_LIBRARY="$<TARGET_FILE:imgcore-model>"
    ZAVREK_IMGCORE_PROCESS_LIBRARY="$<TARGET_FILE:imgcore-process>"
    ZAVREK_IMGCORE_UI_LIBRARY="$<TARGET_FILE:imgcore-ui>"
    ZAVREK_IMGEFFECT_PROCESS_LIBRARY="$<TARGET_FILE:imgeffect-process>"
    ZAVREK_IMGPAINT_PROCESS_LIBRARY="$<TARGET_FILE:imgpaint-process>"
    ZAVREK_IMGPAINT_UI_LIBRARY="$<TARGET_FILE:imgpaint-ui>")
endfunction()
