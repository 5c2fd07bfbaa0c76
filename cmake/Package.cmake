# `cpack` packs what Install.cmake installs. The version is the project's.
set(CPACK_PACKAGE_NAME titration)
set(CPACK_PACKAGE_VENDOR "Titration calculator maintainers")
set(CPACK_PACKAGE_CONTACT
    "Titration calculator maintainers <maintainers@titration.invalid>"
    CACHE STRING "Maintainer of the package, as Name <address>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "EDTA titration calculator: element content of a sample in percent")
set(CPACK_PACKAGE_DESCRIPTION
    "A laboratory tool for complexometric titration with EDTA. From the chosen
element, the sample mass and the two volumes it computes the content of the
element in the sample, in percent, rounded to hundredths. The window program
titration does it in a small form; titration-calc does the same on the
command line and for whole files of readings.")
# Debug information stays in the build tree; users get lean programs.
set(CPACK_STRIP_FILES ON)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  include(${CMAKE_CURRENT_LIST_DIR}/platform/DebianPackage.cmake)
elseif(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/platform/WindowsZip.cmake)
endif()

include(CPack)
