# Freedesktop platforms (Linux, the BSDs): the menu entry that starts the
# window program, its icon in the hicolor theme, where menus look first, and
# the AppStream data software centres show. Entry and data are named after
# the program's id (TITRATION_APP_ID).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/titration.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${TITRATION_APP_ID}.desktop)
install(FILES ${PROJECT_SOURCE_DIR}/ui/platform/icons/mainicon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME titration.png)
install(FILES ${PROJECT_SOURCE_DIR}/ui/platform/icons/mainicon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME titration.svg)
configure_file(${PROJECT_SOURCE_DIR}/packaging/titration.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/${TITRATION_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${TITRATION_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
