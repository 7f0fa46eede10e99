# `cpack -G DEB` in the build folder: a Debian package of the install rules, installed below
# /usr, its binary stripped, its dependencies computed from the shared libraries the binary
# links (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morla)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Morla developers")
# The address that answers for the package; a distribution or a release sets its own.
set(MORLA_PACKAGE_MAINTAINER "The Morla developers <maintainers@morla.invalid>" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${MORLA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "read-only viewer of environment variables")
set(CPACK_PACKAGE_DESCRIPTION
    "Morla lists the user's and the system's environment variables in a grid,
with one row per entry of list values such as PATH. It classifies every
value (directory, list of entries, path that does not exist, web address,
text) and colours each row by its kind, so that broken PATH entries stand
out. It never changes a variable. Without a display, morla -s prints the
same tree as text.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The binary is packaged as built: a build that checks for updates at start-up by default is
# refused (cmake/MorlaPackageCheck.cmake).
set(CPACK_MORLA_UPDATE_CHECK_DEFAULT ${MORLA_UPDATE_CHECK_DEFAULT})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/MorlaPackageCheck.cmake)
include(CPack)
