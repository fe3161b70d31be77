# What `cmake --install` puts where, and the Debian package CPack makes of it.
#
# Linux: the window and korvanth-save in bin/, the window's desktop entry, icon and AppStream metainfo under
# share/, all named by KORVANTH_APP_ID. The package is built by scripts/check-package, which also checks it.

include(GNUInstallDirs)

if(KORVANTH_BUILD_COMMAND)
  install(TARGETS korvanth-save RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(KORVANTH_BUILD_UI)
  install(TARGETS korvanth RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Qt's project setup gives installed programs a run path to a lib/ beside them; we install no libraries.
  set_target_properties(korvanth PROPERTIES INSTALL_RPATH "")
endif()

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

set(_korvanth_linux ${PROJECT_SOURCE_DIR}/packaging/linux)
set(_korvanth_generated ${PROJECT_BINARY_DIR}/generated/packaging)
if(KORVANTH_BUILD_UI)
  configure_file(${_korvanth_linux}/desktop-entry.in ${_korvanth_generated}/${KORVANTH_APP_ID}.desktop @ONLY)
  configure_file(${_korvanth_linux}/metainfo.xml.in ${_korvanth_generated}/${KORVANTH_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${_korvanth_generated}/${KORVANTH_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_korvanth_linux}/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${KORVANTH_APP_ID}.svg)
  install(FILES ${_korvanth_generated}/${KORVANTH_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# The .deb: `cpack -G DEB` in the build folder.
set(KORVANTH_MAINTAINER "Korvanth save editor developers <maintainers@korvanth.invalid>"
    CACHE STRING "The package's Maintainer field")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvanth-save-editor)
set(CPACK_PACKAGE_CONTACT "${KORVANTH_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Opens a save (*.sav) of the Three-Kingdoms role-playing game Korvanth, shows the generals' attributes, "
    "equipment and skills, the party and formation-office rosters, gold, training value and talent limit, and "
    "writes changes back, changing only the bytes of what was changed and backing the save up first. Includes "
    "korvanth-save, the same editor as a command for scripts.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# dpkg-shlibdeps finds the libraries the programs link (Qt 6, libstdc++, libc); the window's Chinese texts need a
# CJK font, which no library pulls in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk")
include(CPack)

unset(_korvanth_linux)
unset(_korvanth_generated)
