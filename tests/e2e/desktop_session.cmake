# The program on other desktops than the bare test session: a Wayland
# session, no display, HiDPI scales and font resolutions, the X11
# conventions (window classes, types, transient links, startup
# notification), the primary selection, and quitting with an alert open.
# Its session's screen has room for the window at twice the size. The
# plain build only.
if(KS_SANITIZE OR KS_FUZZ OR NOT COMMAND ks_e2e_test)
	return()
endif()

function(ks_e2e_desktop_session_test)
	if(NOT TARGET KestraneSettings OR NOT TARGET settings_layout_probe)
		return()
	endif()
	# A launcher's side of startup notification: prints the messages.
	add_executable(startup_listener e2e/StartupListener.cpp)
	target_compile_options(startup_listener PRIVATE ${KS_WARNINGS})
	target_link_libraries(startup_listener PRIVATE X11::X11)

	add_executable(e2e_desktop_session_test e2e/DesktopSessionTest.cpp)
	target_compile_options(e2e_desktop_session_test PRIVATE ${KS_WARNINGS})
	target_link_libraries(e2e_desktop_session_test PRIVATE platform X11::X11
		ks_e2e_support ks_test_support GTest::gtest GTest::gtest_main
		Threads::Threads)
	add_test(NAME e2e_desktop_session_test
		COMMAND ${PROJECT_SOURCE_DIR}/tools/e2e-session.sh -s 2560x2048
			$<TARGET_FILE:e2e_desktop_session_test>)
	set_tests_properties(e2e_desktop_session_test PROPERTIES
		LABELS e2e TIMEOUT 300
		ENVIRONMENT "KS_BUILD_DIR=${PROJECT_BINARY_DIR};KS_SETTINGS_APP=$<TARGET_FILE:KestraneSettings>;KS_STARTUP_LISTENER=$<TARGET_FILE:startup_listener>;KS_CURSOR_PEEK=$<TARGET_FILE:cursor_peek>;KS_SETTINGS_LAYOUT_PROBE=$<TARGET_FILE:settings_layout_probe>;KS_DESKTOP_ENTRY=${PROJECT_BINARY_DIR}/resources/kestrane-settings.desktop")
	add_dependencies(e2e_desktop_session_test KestraneSettings startup_listener
		cursor_peek settings_layout_probe)
endfunction()
cmake_language(DEFER CALL ks_e2e_desktop_session_test)
