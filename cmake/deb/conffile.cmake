# Run by cpack on the staged package, before it is packed: the INI beside the
# program becomes the conffile /etc/framegate-utility/FramegateUtility.ini, and
# the program's folder keeps a link to it (the program reads the INI beside
# itself). dpkg keeps a conffile the user changed across upgrades and reinstalls.
set(stage ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
set(ini ${stage}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_FG_APPDIR}/FramegateUtility.ini)
if(NOT EXISTS ${ini})
  message(FATAL_ERROR "conffile.cmake: ${ini} is not in the staged package")
endif()
file(MAKE_DIRECTORY ${stage}/etc/framegate-utility)
file(RENAME ${ini} ${stage}/etc/framegate-utility/FramegateUtility.ini)
file(CREATE_LINK /etc/framegate-utility/FramegateUtility.ini ${ini} SYMBOLIC)
