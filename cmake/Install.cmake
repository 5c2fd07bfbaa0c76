# What `cmake --install` (and so the package) puts where: the programs in
# bin/, and on systems that use them the manual pages, the menu entry, the
# icon, the software-centre data and Debian's licence and changelog, all
# under the usual directories of the install prefix.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Gzip.cmake)

# On Windows the program sits at the top of its folder (and of the zip).
if(WIN32)
  install(TARGETS titration-calc RUNTIME DESTINATION .)
else()
  install(TARGETS titration-calc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The window program is there only when it is built (TITRATION_WINDOW).
if(TARGET titration)
  install(TARGETS titration RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS titration_history_extension
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/titration/plugins)
endif()
# titration-lab and the lab schema's migration files, for a DBA to read,
# where the record is built.
if(TARGET titration-lab)
  install(TARGETS titration-lab RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  get_target_property(lab_schema_files titration_lab_schema TITRATION_SQL_FILES)
  install(FILES ${lab_schema_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/titration/lab_schema)
endif()

if(UNIX)
  titration_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/titration-calc.1
                            ${CMAKE_INSTALL_MANDIR}/man1)
  if(TARGET titration)
    titration_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/titration.1
                              ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  if(TARGET titration-lab)
    titration_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/titration-lab.1
                              ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endif()
if(UNIX AND NOT APPLE AND TARGET titration)
  include(${CMAKE_CURRENT_LIST_DIR}/platform/FreedesktopEntry.cmake)
endif()
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  include(${CMAKE_CURRENT_LIST_DIR}/platform/DebianDocs.cmake)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
