# Instrumented builds. Both apply to every target of the tree, so the core is
# checked the same way whether a test, a program or a fuzzer calls it.
option(TITRATION_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TITRATION_FUZZ "Build the libFuzzer targets in tests/fuzz (clang only; sanitizers included)" OFF)

# A sanitizer finding stops the process, so no report can scroll by unnoticed
# in a passing run.
set(TITRATION_SANITIZER_FLAGS
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

if(TITRATION_SANITIZE OR TITRATION_FUZZ)
  add_compile_options(${TITRATION_SANITIZER_FLAGS})
  add_link_options(${TITRATION_SANITIZER_FLAGS})
endif()

if(TITRATION_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TITRATION_FUZZ needs clang for libFuzzer: -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage feedback from all code; only the fuzzers link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
