# End-to-end tests on a real X server: each runs inside its own private
# session (tools/e2e-session.sh: Xvfb, openbox, the GTK environment) and
# never sees the user's display. The plain build only: GLib and GTK are
# not instrumented for the sanitizers.
if(KS_SANITIZE OR KS_FUZZ)
	return()
endif()
add_library(ks_e2e_support STATIC e2e/XSession.cpp)
target_compile_options(ks_e2e_support PRIVATE ${KS_WARNINGS})
target_include_directories(ks_e2e_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/e2e)

# A window of the GTK host alone, logging what the host posts to it.
add_executable(host_probe e2e/HostProbe.cpp)
target_compile_options(host_probe PRIVATE ${KS_WARNINGS})
target_include_directories(host_probe PRIVATE ${PROJECT_SOURCE_DIR}/platform)
target_link_libraries(host_probe PRIVATE platform PkgConfig::KS_GTK)

# The whole platform: an application whose view logs what it receives.
add_executable(app_probe e2e/AppProbe.cpp)
target_compile_options(app_probe PRIVATE ${KS_WARNINGS})
target_link_libraries(app_probe PRIVATE platform)

# The other side of a drag, as a file manager: plain GTK 3.
add_executable(drag_peer e2e/DragPeer.cpp)
target_compile_options(drag_peer PRIVATE ${KS_WARNINGS})
target_link_libraries(drag_peer PRIVATE PkgConfig::KS_GTK)

# Reads the cursor the server shows (XFixes).
find_package(X11 REQUIRED)
add_executable(cursor_peek e2e/CursorPeek.cpp)
target_compile_options(cursor_peek PRIVATE ${KS_WARNINGS})
target_link_libraries(cursor_peek PRIVATE X11::X11 X11::Xfixes)

# Presses keys by X keycode through XTest, as a keyboard does.
add_executable(key_peer e2e/KeyPeer.cpp)
target_compile_options(key_peer PRIVATE ${KS_WARNINGS})
target_link_libraries(key_peer PRIVATE X11::X11 X11::Xtst)

# A plain GTK 3 text field: what the same keys type in a GTK program.
add_executable(text_peer e2e/TextPeer.cpp)
target_compile_options(text_peer PRIVATE ${KS_WARNINGS})
target_link_libraries(text_peer PRIVATE PkgConfig::KS_GTK)

# ks_e2e_test(NAME n SOURCES s... [LIBS l...] [ENVIRONMENT e...] [TIMEOUT sec])
function(ks_e2e_test)
	cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;ENVIRONMENT;LIBS" ${ARGN})
	if(NOT T_TIMEOUT)
		set(T_TIMEOUT 240)
	endif()
	add_executable(${T_NAME} ${T_SOURCES})
	target_compile_options(${T_NAME} PRIVATE ${KS_WARNINGS})
	target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} ks_e2e_support
		ks_test_support GTest::gtest GTest::gtest_main Threads::Threads)
	add_test(NAME ${T_NAME}
		COMMAND ${PROJECT_SOURCE_DIR}/tools/test-env.sh
			${PROJECT_SOURCE_DIR}/tools/e2e-session.sh
			$<TARGET_FILE:${T_NAME}>)
	set_tests_properties(${T_NAME} PROPERTIES
		LABELS e2e TIMEOUT ${T_TIMEOUT}
		ENVIRONMENT "KS_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR};KS_BUILD_DIR=${PROJECT_BINARY_DIR};${T_ENVIRONMENT}")
endfunction()

ks_e2e_test(NAME e2e_gtk_host_test
	SOURCES e2e/GtkHostTest.cpp
	ENVIRONMENT "KS_HOST_PROBE=$<TARGET_FILE:host_probe>"
		"KS_DRAG_PEER=$<TARGET_FILE:drag_peer>"
		"KS_CURSOR_PEEK=$<TARGET_FILE:cursor_peek>")

# The program itself, once its settings form is part of the build.
set(ks_e2e_settings_app "")
if(TARGET KestraneSettings
		AND EXISTS ${PROJECT_SOURCE_DIR}/app/form.cmake)
	set(ks_e2e_settings_app "KS_SETTINGS_APP=$<TARGET_FILE:KestraneSettings>")
endif()
ks_e2e_test(NAME e2e_app_test
	SOURCES e2e/AppTest.cpp
	LIBS platform
	ENVIRONMENT "KS_APP_PROBE=$<TARGET_FILE:app_probe>"
		"KS_DRAG_PEER=$<TARGET_FILE:drag_peer>" ${ks_e2e_settings_app})

# The About window and its links.
include(e2e/about.cmake OPTIONAL)
# The program on the accessibility bus.
include(e2e/accessible.cmake OPTIONAL)
# The file chooser behind the path field.
include(e2e/file_panel.cmake OPTIONAL)
