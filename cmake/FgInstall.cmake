# Installing the program as a Linux program, and its Debian package.
#
#   <prefix>/lib/framegate-utility/   the program and FramegateUtility.ini beside it
#                                     (it reads the INI from its own folder), and the
#                                     modules it opens from there when first needed
#   <prefix>/bin/framegate-utility    the launcher: a link to the program
#   <prefix>/lib/udev/rules.d/        the udev rule that gives the desktop user the devices
#   <prefix>/share/applications/      the desktop file
#   <prefix>/share/icons/hicolor/     its icon in three sizes
#   <prefix>/share/man/man1/          the launcher's manual page
#   <prefix>/share/doc/framegate-utility/   copyright and changelog
#
# "cmake --install <build> --prefix <folder>" lays this out; "cpack" in the build
# folder makes a .deb installed under /usr, whose maintainer scripts reload udev
# and trigger the hidraw devices again, so a device plugged in before the install
# is given to the desktop user without a re-plug. In the package the INI is the
# conffile /etc/framegate-utility/FramegateUtility.ini and the program's folder
# holds a link to it, so an upgrade or a reinstall keeps what the user set.
if(FG_CORE_ONLY OR FG_FUZZ)
  return()
endif()

set(FG_INSTALL_APPDIR "lib/framegate-utility" CACHE STRING
  "Folder of the program and its INI file, relative to the install prefix")
set(FG_INSTALL_UDEVDIR "lib/udev/rules.d" CACHE STRING
  "Folder of the udev rule, relative to the install prefix")

install(TARGETS framegate-utility RUNTIME DESTINATION ${FG_INSTALL_APPDIR})
install(TARGETS ktupdate_module fg_pulse_module LIBRARY DESTINATION ${FG_INSTALL_APPDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/FramegateUtility.ini DESTINATION ${FG_INSTALL_APPDIR})

# The launcher is a relative link, so the installed tree can move as a whole
# (the program finds its INI through its own, resolved path).
file(RELATIVE_PATH fg_launcher_target /prefix/bin /prefix/${FG_INSTALL_APPDIR}/framegate-utility)
set(fg_launcher ${CMAKE_BINARY_DIR}/install-links/framegate-utility)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
file(CREATE_LINK ${fg_launcher_target} ${fg_launcher} SYMBOLIC)
install(FILES ${fg_launcher} DESTINATION bin)

install(FILES ${CMAKE_BINARY_DIR}/resources/70-framegate-utility.rules DESTINATION ${FG_INSTALL_UDEVDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/framegate-utility.desktop DESTINATION share/applications)

# The manual page and the changelog go compressed, without a time stamp inside, so
# the same sources give the same package.
function(fg_gzip source destination)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  execute_process(COMMAND gzip -9 -n -c ${source} OUTPUT_FILE ${destination} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip of ${source} failed")
  endif()
endfunction()
set(fg_pkg_dir ${CMAKE_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${fg_pkg_dir})
fg_gzip(${CMAKE_SOURCE_DIR}/resources/framegate-utility.1 ${fg_pkg_dir}/framegate-utility.1.gz)
configure_file(${CMAKE_SOURCE_DIR}/cmake/deb/changelog.in ${fg_pkg_dir}/changelog @ONLY)
fg_gzip(${fg_pkg_dir}/changelog ${fg_pkg_dir}/changelog.gz)
install(FILES ${fg_pkg_dir}/framegate-utility.1.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/deb/copyright ${fg_pkg_dir}/changelog.gz
  DESTINATION share/doc/framegate-utility)
# The pictures are drawn by the build (resources/artgen).
foreach(size 24 48 256)
  install(FILES ${CMAKE_BINARY_DIR}/resources/art/FramegateUtility/framegateutility_${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME framegate-utility.png)
endforeach()

# --- Debian package ---
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME framegate-utility)
set(CPACK_PACKAGE_VENDOR "Kestrine")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configure and update Framegate USB video capture devices")
set(CPACK_PACKAGE_DESCRIPTION "Framegate Utility shows and changes the settings of Framegate USB video
capture devices over their vendor HID interface, and updates their firmware.
A udev rule gives the devices to the user at the desk.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kestrine <support@kestrine.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps works out the Qt, udev, PulseAudio, curl and OpenSSL packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own Chinese texts and the fonts the program's look and its Chinese need.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "udev, qttranslations5-l10n, fonts-liberation, fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/cmake/deb/postinst ${CMAKE_SOURCE_DIR}/cmake/deb/postrm)
# Moves the INI of the staged package to /etc and leaves a link in its place (cpack
# runs such scripts from CMake 3.19 on; an older one packs the INI beside the program).
if(NOT CMAKE_VERSION VERSION_LESS 3.19)
  list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/cmake/deb/conffiles)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb/conffile.cmake)
  set(CPACK_FG_APPDIR ${FG_INSTALL_APPDIR})
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
