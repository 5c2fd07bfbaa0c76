# IBM Z Linux: big-endian, run under qemu-s390x.
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
titration_debian_linux_cross(s390x s390x-linux-gnu qemu-s390x)
