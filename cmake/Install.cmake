# What `cmake --install` (and so the package) puts where: the programs in
# bin/, and on systems that use them the manual page, the menu entry and the
# icon, all under the usual directories of the install prefix.
include(GNUInstallDirs)

# On Windows the program sits at the top of its folder (and of the zip).
if(WIN32)
  install(TARGETS titration-calc RUNTIME DESTINATION .)
else()
  install(TARGETS titration-calc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The window program is there only when it is built (TITRATION_WINDOW).
if(TARGET titration)
  install(TARGETS titration RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(UNIX)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/titration-calc.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(UNIX AND NOT APPLE AND TARGET titration)
  include(${CMAKE_CURRENT_LIST_DIR}/platform/FreedesktopEntry.cmake)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
