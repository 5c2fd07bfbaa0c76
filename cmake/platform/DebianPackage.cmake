# Debian and its derivatives: a .deb with the package's runtime needs.
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# dpkg-shlibdeps (dpkg-dev) finds the libraries the programs link to
# (libc6, libstdc++6, the Qt libraries) and adds them with their versions.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the window needs at run time but links to nothing: Qt's platform
# plugins, through which it reaches the display, and a font for its texts,
# which fall back on Liberation Sans or DejaVu Sans.
if(TARGET titration)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation | fonts-dejavu-core")
endif()
