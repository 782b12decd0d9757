# Install layout and the Debian package: bin/lodgecraft finds its data at ../share/lodgecraft and its
# window module at ../lib/lodgecraft.
include(GNUInstallDirs)

install(TARGETS lodgecraft RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window and sound module, where bin/lodgecraft looks for it (../lib/lodgecraft; WindowFrontend).
install(TARGETS lodgecraft_sdl LIBRARY DESTINATION lib/lodgecraft)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lodgecraft/assets)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lodgecraft.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lodgecraft.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/com.lodgecraft.Lodgecraft.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_NAME lodgecraft)
set(CPACK_PACKAGE_VENDOR "Lodgecraft")
set(CPACK_PACKAGE_CONTACT "Lodgecraft developers <dev@lodgecraft.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Run a hotel seen from above: an idle-arcade game")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries come from dpkg-shlibdeps; the font is read at run time, not linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens GL and EGL at run time, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libegl1, libgl1-mesa-dri")
set(CPACK_STRIP_FILES ON)
include(CPack)
