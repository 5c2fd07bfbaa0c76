# Shared part of the cross toolchain files: Debian's cross compilers for a
# GNU triple, with the target's libraries and headers under /usr/<triple>.
# Nothing of the build machine's own libraries is found for the target, so a
# package that exists only for the build machine (Qt, GoogleTest, Google
# Benchmark) counts as missing.
#
# Use: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/<triple>.cmake
#            -DTITRATION_WINDOW=OFF ...
# ctest runs the test programs through CMAKE_CROSSCOMPILING_EMULATOR.
# The C compiler is there for GoogleTest's project, which enables C.
macro(titration_debian_cross system processor triple suffix)
  set(CMAKE_SYSTEM_NAME ${system})
  set(CMAKE_SYSTEM_PROCESSOR ${processor})
  set(CMAKE_C_COMPILER ${triple}-gcc${suffix})
  set(CMAKE_CXX_COMPILER ${triple}-g++${suffix})
  set(CMAKE_FIND_ROOT_PATH /usr/${triple})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
endmacro()

# A Linux target run by qemu-user, without binfmt: the emulator is named
# explicitly and finds the target's loader and libraries under /usr/<triple>.
macro(titration_debian_linux_cross processor triple qemu)
  titration_debian_cross(Linux ${processor} ${triple} "")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} -L /usr/${triple})
endmacro()
