# 32-bit x86 Linux (long double is the x87 80-bit format; no SSE by default,
# so double arithmetic goes through the x87 unit too), run under qemu-i386.
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
titration_debian_linux_cross(i686 i686-linux-gnu qemu-i386)
