# Debian's place for a package's licence and history:
# /usr/share/doc/<package>/copyright in the machine-readable format, and
# the Debian changelog, compressed. A version without a Debian revision
# makes the package native, whose changelog is named changelog.gz.

# The copyright file is made from LICENSE, so the licence is written once:
# its holder line gives the Copyright field, the permission text below it
# the body of the Expat licence (the MIT licence's name in Debian).
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.+[^\n])\n*$")
  message(FATAL_ERROR "LICENSE has no 'Copyright (c) ...' line followed by the licence text")
endif()
set(licence_holder ${CMAKE_MATCH_1})
# The body's lines start with a space, and an empty line is written " .".
string(REPLACE "\n" "\n " licence_body " ${CMAKE_MATCH_2}")
string(REPLACE "\n \n" "\n .\n" licence_body "${licence_body}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in
               ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

titration_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_INSTALL_DOCDIR})
