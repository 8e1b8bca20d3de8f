# Whether the plug-ins hold a copy of the operation bases:
#   cmake -D NM=<nm> -D LIBRARY=<operation library> -D "PLUGINS=<plug-in>;..." -D WORK=<scratch folder>
#         -P OperationCopies.cmake
# What the library defines for others in the image namespace (the code of its classes, their statics, vtables
# and type information) must be defined by none of the plug-ins, not even as a symbol of its own: a plug-in
# that defines one carries a copy of the bases. What every user of the headers compiles for itself is left
# out, as the library keeps it to itself too: the inline members that the class macro writes (the static among
# them only caches the record of the library's one type), the instances of templates, the classes' private
# records.
foreach(variable NM LIBRARY PLUGINS WORK)
  if(NOT ${variable})
    message(FATAL_ERROR "OperationCopies.cmake needs -D ${variable}=...")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# The demangled names of the symbols that nm lists and the sed program keeps, one a line, sorted byte by byte
# without repeats into the file: the plug-ins' listings run to tens of thousands of names, which sorted
# listings compare in one pass.
function(defined_symbols file extra program listing)
  execute_process(COMMAND ${NM} -C --defined-only ${extra} ${file}
    COMMAND sed -n -E ${program}
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C sort -u
    OUTPUT_FILE ${listing} ERROR_VARIABLE errors RESULTS_VARIABLE statuses)
  if(NOT statuses MATCHES "^0;0;0$")
    message(FATAL_ERROR "Listing the symbols of ${file} failed (${statuses}): ${errors}")
  endif()
endfunction()

# The library's symbols of the image namespace of those types, and the vtables and the type information of its
# classes that some compilers make weak objects all the same, but for the private records, which have no key
# function. A plug-in's symbols of the image namespace of any type.
set(address "^[0-9a-fA-F]* ")
set(library_program -e "/${address}[TDBR] .*NImage::/{" -e "s/${address}[TDBR] //p" -e "d" -e "}"
  -e "/::Private$/d" -e "s/${address}V ((vtable|typeinfo|typeinfo name|VTT) for NImage::.*)$/\\1/p")
set(plugin_program -e "s/${address}[A-Za-z] (.*NImage::.*)$/\\1/p")

set(library_listing ${WORK}/library.txt)
defined_symbols(${LIBRARY} "--extern-only" "${library_program}" ${library_listing})
file(READ ${library_listing} library_symbols)
# A library that exported none of its classes would leave nothing to compare.
foreach(expected "NImage::MImageFilter::initialize()" "typeinfo for NImage::MImageFilter"
    "NImage::MImageOperation::getInputImage")
  string(FIND "\n${library_symbols}" "\n${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${LIBRARY} does not export ${expected}")
  endif()
endforeach()

set(copies 0)
set(index 0)
foreach(plugin IN LISTS PLUGINS)
  set(plugin_listing ${WORK}/plugin-${index}.txt)
  math(EXPR index "${index} + 1")
  defined_symbols(${plugin} "" "${plugin_program}" ${plugin_listing})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C comm -12 ${library_listing} ${plugin_listing}
    OUTPUT_VARIABLE shared ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Comparing the symbols of ${plugin} failed: ${errors}")
  endif()
  string(REPLACE ";" "\\;" shared "${shared}")
  string(REPLACE "\n" ";" shared "${shared}")
  foreach(symbol IN LISTS shared)
    if(NOT symbol STREQUAL "")
      message(SEND_ERROR "${plugin} defines ${symbol} of the operation library")
      math(EXPR copies "${copies} + 1")
    endif()
  endforeach()
endforeach()
if(copies GREATER 0)
  message(FATAL_ERROR "${copies} symbol(s) of the operation bases are copied into the plug-ins")
endif()
string(REGEX MATCHALL "\n" lines "${library_symbols}")
list(LENGTH lines count)
message(STATUS "None of the plug-ins holds any of the ${count} symbols of the operation bases")
