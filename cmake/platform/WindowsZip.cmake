# The zip for Windows users (cpack -G ZIP in a MinGW build): at its top a
# folder with titration-calc.exe, linked statically so that it needs no DLL
# beside it, the manual page as text and the licence, both with Windows
# line ends.
#
# The manual is rendered with groff on the build machine; a build without
# groff (nothing but a compiler) still configures and builds, and its zip
# lacks only the manual.
find_program(TITRATION_GROFF groff)
if(TITRATION_GROFF)
  set(manual_text ${PROJECT_BINARY_DIR}/titration-calc.txt)
  add_custom_command(OUTPUT ${manual_text}
    COMMAND ${CMAKE_COMMAND} -DMANUAL=${PROJECT_SOURCE_DIR}/packaging/titration-calc.1
            -DOUTPUT=${manual_text} -DGROFF=${TITRATION_GROFF}
            -P ${PROJECT_SOURCE_DIR}/cmake/ManualText.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/titration-calc.1
            ${PROJECT_SOURCE_DIR}/cmake/ManualText.cmake
    COMMENT "Rendering the manual page as text"
    VERBATIM)
  add_custom_target(titration_manual_text ALL DEPENDS ${manual_text})
  install(FILES ${manual_text} DESTINATION .)
else()
  message(STATUS "No groff here: the Windows zip will have no manual text")
endif()

file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REPLACE "\n" "\r\n" licence "${licence}")
file(WRITE ${PROJECT_BINARY_DIR}/LICENSE.txt "${licence}")
install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME titration-calc-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
