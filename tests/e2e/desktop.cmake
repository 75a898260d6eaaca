# The program on other desktops than the bare test session: a Wayland
# session, no display, HiDPI scales, the X11 conventions (window classes,
# types, transient links, startup notification), the primary selection, and
# quitting with an alert open. The plain build only.
if(KS_SANITIZE OR KS_FUZZ OR NOT COMMAND ks_e2e_test)
	return()
endif()

function(ks_e2e_desktop_test)
	if(NOT TARGET KestraneSettings)
		return()
	endif()
	ks_e2e_test(NAME e2e_desktop_test
		SOURCES e2e/DesktopTest.cpp
		LIBS platform
		ENVIRONMENT "KS_SETTINGS_APP=$<TARGET_FILE:KestraneSettings>"
		TIMEOUT 300)
	add_dependencies(e2e_desktop_test KestraneSettings)
endfunction()
cmake_language(DEFER CALL ks_e2e_desktop_test)
