# 64-bit Windows with MinGW-w64 (POSIX threads variant; long double is the
# x87 80-bit format), run under Wine. The programs are linked statically, so
# they need no DLL beside them, on Windows or under Wine.
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
titration_debian_cross(Windows AMD64 x86_64-w64-mingw32 -posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# Debian's wine64 package keeps its loader out of PATH; the wine package's
# wrapper is used when present. WINEPREFIX and WINEDEBUG come from the caller.
find_program(TITRATION_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(TITRATION_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TITRATION_WINE})
endif()
