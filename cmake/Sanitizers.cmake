# SANITIZE: AddressSanitizer + UndefinedBehaviorSanitizer on everything (the ./test build).
# FUZZ: clang with coverage instrumentation for libFuzzer; the fuzz targets link the fuzzer driver.
if(SANITIZE OR FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "FUZZ=ON needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
