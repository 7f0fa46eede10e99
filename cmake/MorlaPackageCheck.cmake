# Run by cpack before it builds the package (CPACK_PRE_BUILD_SCRIPTS): the package leaves the
# update check at start-up off, since the package manager brings the updates.
if(CPACK_MORLA_UPDATE_CHECK_DEFAULT)
  message(FATAL_ERROR "The Debian package is built with the update check at start-up off: "
                      "configure with -DMORLA_UPDATE_CHECK_DEFAULT=OFF")
endif()
