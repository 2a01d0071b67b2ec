# Warnings for every target of this project, and the sanitizer switches.
add_library(tivlan_warnings INTERFACE)
target_compile_options(tivlan_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)

if(TIVLAN_FUZZ)
  # The fuzz targets' code under test must carry the same coverage and
  # sanitizer instrumentation as the targets themselves: everything gets it.
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TIVLAN_FUZZ needs clang (configure with CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(TIVLAN_FUZZ_COVERAGE)
    # clang's source coverage, for measuring which lines the fuzz targets reach (scripts/fuzz.sh --coverage).
    add_compile_options(-fprofile-instr-generate -fcoverage-mapping)
    add_link_options(-fprofile-instr-generate)
  endif()
elseif(TIVLAN_SANITIZE)
  # _GLIBCXX_ASSERTIONS checks every std::array, vector and string index: a
  # write one past the end that stays inside the object is no error to ASan.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
                      -D_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=address,undefined)
endif()
