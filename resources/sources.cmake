# What ships beside the executable, and the desktop integration.
#
# Installed layout (PREFIX honoured, and DESTDIR through CMake's install):
#   PREFIX/lib/KestraneSettings/    KestraneSettings, add-ons/, ReadMe.html,
#                                   Languages/ (empty)
#   PREFIX/bin/kestrane-settings    launcher
#   PREFIX/share/applications/kestrane-settings.desktop
#   PREFIX/share/icons/hicolor/NxN/apps/kestrane-settings.png

set(KS_APP_BUILD_DIR ${PROJECT_BINARY_DIR}/app)
set(KS_INSTALL_APP_DIR lib/KestraneSettings)

# The documentation sits beside the executable in the build tree too, so a
# program started from there finds it.
configure_file(doc/ReadMe.html ${KS_APP_BUILD_DIR}/ReadMe.html COPYONLY)
file(MAKE_DIRECTORY ${KS_APP_BUILD_DIR}/Languages)

install(FILES doc/ReadMe.html DESTINATION ${KS_INSTALL_APP_DIR})
install(DIRECTORY DESTINATION ${KS_INSTALL_APP_DIR}/Languages)

set(KS_APP_DIR ${CMAKE_INSTALL_PREFIX}/${KS_INSTALL_APP_DIR})
set(KS_LAUNCHER ${CMAKE_INSTALL_PREFIX}/bin/kestrane-settings)
configure_file(kestrane-settings.in
	${CMAKE_CURRENT_BINARY_DIR}/kestrane-settings @ONLY)
configure_file(kestrane-settings.desktop.in
	${CMAKE_CURRENT_BINARY_DIR}/kestrane-settings.desktop @ONLY)
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/kestrane-settings
	DESTINATION bin)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kestrane-settings.desktop
	DESTINATION share/applications)
foreach(size IN ITEMS 16 32 48 64 128)
	install(FILES art/icon-${size}.png
		DESTINATION share/icons/hicolor/${size}x${size}/apps
		RENAME kestrane-settings.png)
endforeach()

include(addons.cmake)
include(embedded.cmake)
