# Whether the plug-ins hold a copy of the operation bases:
#   cmake -D NM=<nm> -D LIBRARY=<operation library> -D "PLUGINS=<plug-in>;..." -P OperationCopies.cmake
# What the library defines for others in the image namespace (the code of its classes, their statics, vtables
# and type information) must be defined by none of the plug-ins, not even as a symbol of its own: a plug-in
# that defines one carries a copy of the bases. What every user of the headers compiles for itself is left
# out, as the library keeps it to itself too: the inline members that the class macro writes (the static among
# them only caches the record of the library's one type), the instances of templates, the classes' private
# records.
foreach(variable NM LIBRARY PLUGINS)
  if(NOT ${variable})
    message(FATAL_ERROR "OperationCopies.cmake needs -D ${variable}=...")
  endif()
endforeach()

# The demangled names of the symbols that nm lists with a type of those letters. Some compilers make the
# vtables and the type information of a class with a key function weak objects all the same: those are
# taken with the strong ones, but for the private records, which have no key function.
function(defined_symbols file types extra result)
  execute_process(COMMAND ${NM} -C --defined-only ${extra} ${file}
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${file}: ${errors}")
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(names)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]* ([${types}]) (.*NImage::.*)$")
      list(APPEND names "${CMAKE_MATCH_2}")
    elseif(NOT line MATCHES "::Private$"
        AND line MATCHES "^[0-9a-fA-F]* V ((vtable|typeinfo|typeinfo name|VTT) for NImage::.*)$")
      # The last match of the condition sets the groups.
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${result} "${names}" PARENT_SCOPE)
endfunction()

defined_symbols(${LIBRARY} "TDBR" "--extern-only" library_symbols)
# A library that exported none of its classes would leave nothing to compare.
foreach(expected "NImage::MImageFilter::initialize()" "typeinfo for NImage::MImageFilter"
    "NImage::MImageOperation::getInputImage")
  set(found FALSE)
  foreach(symbol IN LISTS library_symbols)
    string(FIND "${symbol}" "${expected}" at)
    if(at EQUAL 0)
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "${LIBRARY} does not export ${expected}")
  endif()
endforeach()

set(copies 0)
foreach(plugin IN LISTS PLUGINS)
  defined_symbols(${plugin} "A-Za-z" "" plugin_symbols)
  foreach(symbol IN LISTS plugin_symbols)
    list(FIND library_symbols "${symbol}" at)
    if(NOT at EQUAL -1)
      message(SEND_ERROR "${plugin} defines ${symbol} of the operation library")
      math(EXPR copies "${copies} + 1")
    endif()
  endforeach()
endforeach()
if(copies GREATER 0)
  message(FATAL_ERROR "${copies} symbol(s) of the operation bases are copied into the plug-ins")
endif()
list(LENGTH library_symbols count)
message(STATUS "None of the plug-ins holds any of the ${count} symbols of the operation bases")
