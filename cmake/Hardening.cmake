# ELF programs get the hardening Debian's build flags give its packages:
# checked libc calls where the compiler can see buffer sizes, a stack
# protector, and a global offset table made read-only once loaded.
# Instrumented builds keep their own checks and are never shipped.
if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
   AND NOT (TITRATION_SANITIZE OR TITRATION_FUZZ))
  # Fortification needs an optimized build.
  add_compile_options(-fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro,-z,now)
endif()
