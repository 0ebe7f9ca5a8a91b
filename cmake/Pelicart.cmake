# Helpers that give every library, test, benchmark and fuzz target the same shape.
include(GenerateExportHeader)

# pelicart_library(name SOURCES ... [LINKS ...] [PRIVATE_LINKS ...])
# Builds lib<name>.so from <name>/src, public headers in <name>/include/<name>/, and generates
# <name>/export.h with the one export macro of the library (<NAME>_EXPORT). LINKS are what the
# public headers need (passed on to users); PRIVATE_LINKS what only the sources use.
function(pelicart_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  string(TOUPPER ${name} upper)
  generate_export_header(${name}
    BASE_NAME ${upper}
    EXPORT_FILE_NAME ${CMAKE_BINARY_DIR}/include/${name}/export.h)
  target_include_directories(${name} PUBLIC
    ${CMAKE_CURRENT_SOURCE_DIR}/include
    ${CMAKE_BINARY_DIR}/include
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS} Threads::Threads)
  # Shared libraries must not leave symbols unresolved. (clang leaves the sanitizer runtime out of
  # shared libraries and links it into the program, so the check is off in the fuzz build.)
  if(NOT FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  # Only the library's own API is exported (cmake/exports.map), and <name>/exports.txt lists it:
  # the test exports_<name> compares the two.
  set(map ${PROJECT_SOURCE_DIR}/cmake/exports.map)
  target_link_options(${name} PRIVATE -Wl,--version-script=${map})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${map})
  if(TESTS AND NOT FUZZ)
    add_test(NAME exports_${name}
      COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${name}>
        -DLIST=${CMAKE_CURRENT_SOURCE_DIR}/exports.txt -P ${PROJECT_SOURCE_DIR}/cmake/CheckExports.cmake)
  endif()
endfunction()

# pelicart_test(name SOURCES ... [LINKS ...]): a GoogleTest program registered with CTest.
function(pelicart_test name)
  if(NOT TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

# pelicart_bench(name SOURCES ... [LINKS ...]): bin/bench_<name>, run by hand in a Release build.
function(pelicart_bench name)
  if(NOT BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_LINKS} benchmark::benchmark Threads::Threads)
endfunction()

# pelicart_fuzz(name SOURCES ... [LINKS ...])
# With FUZZ=ON: bin/fuzz_<name>, a libFuzzer program.
# Otherwise the same entry point is linked with a small driver (cmake/fuzz_driver.cc) and run as a
# test on a few thousand pseudo-random inputs, so every fuzz target is built and exercised under the
# sanitizers of ./test as well.
function(pelicart_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  if(FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LINKS} Threads::Threads)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  elseif(TESTS AND NOT TSAN)
    # (The drivers run single-threaded: the ThreadSanitizer tree leaves them out.)
    add_executable(fuzz_${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/fuzz_driver.cc)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LINKS} Threads::Threads)
    add_test(NAME fuzz_${name} COMMAND fuzz_${name} --runs=3000)
    set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 600)
  endif()
endfunction()
