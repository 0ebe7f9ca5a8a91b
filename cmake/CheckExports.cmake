# cmake -DLIBRARY=lib.so -DLIST=exports.txt [-DUPDATE=ON] -P CheckExports.cmake
# Compares the dynamic symbols a shared library defines (nm -D --defined-only, demangled, one a
# line, sorted) with the list of its API. Fails with what was added and what went missing; with
# UPDATE=ON writes the list instead.
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -DC --defined-only ${LIBRARY}
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE ";" "\\;" out "${out}")
string(REPLACE "\n" ";" lines "${out}")
set(actual "")
foreach(line IN LISTS lines)
  # "address type name"; the version node is an absolute symbol (A), not part of the API.
  if(line MATCHES "^[0-9a-f]+ ([A-Za-z]) (.*)$" AND NOT CMAKE_MATCH_1 STREQUAL "A")
    list(APPEND actual "${CMAKE_MATCH_2}")
  endif()
endforeach()
list(REMOVE_DUPLICATES actual)
list(SORT actual)

if(UPDATE)
  list(JOIN actual "\n" text)
  file(WRITE ${LIST} "${text}\n")
  return()
endif()

set(expected "")
if(EXISTS ${LIST})
  file(STRINGS ${LIST} expected)
endif()
set(added ${actual})
list(REMOVE_ITEM added ${expected})
set(missing ${expected})
list(REMOVE_ITEM missing ${actual})
if(added OR missing)
  list(JOIN added "\n  + " a)
  list(JOIN missing "\n  - " m)
  message(FATAL_ERROR "${LIBRARY} does not export exactly the API listed in ${LIST}.\n"
    "Exported but not listed:\n  + ${a}\nListed but not exported:\n  - ${m}\n"
    "Keep library internals and standard-library instantiations out of the exports; when the API "
    "changed on purpose, update the list: cmake -DLIBRARY=${LIBRARY} -DLIST=${LIST} -DUPDATE=ON -P "
    "${CMAKE_CURRENT_LIST_FILE}")
endif()
