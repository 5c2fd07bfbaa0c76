# 64-bit ARM Linux (long double is IEEE binary128), run under qemu-aarch64.
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
titration_debian_linux_cross(aarch64 aarch64-linux-gnu qemu-aarch64)
