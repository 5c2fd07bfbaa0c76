# Freedesktop platforms (Linux, the BSDs): the menu entry that starts the
# window program, and its icon in the hicolor theme, where menus look first.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/titration.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/ui/platform/icons/mainicon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME titration.png)
install(FILES ${PROJECT_SOURCE_DIR}/ui/platform/icons/mainicon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME titration.svg)
