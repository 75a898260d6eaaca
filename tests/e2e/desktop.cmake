# The replicant and the hot-key service on a real desktop, driven through
# the settings program.

# A StatusNotifierWatcher of the test's own.
add_executable(sni_watcher e2e/SniWatcher.cpp)
target_compile_options(sni_watcher PRIVATE ${KS_WARNINGS})
target_link_libraries(sni_watcher PRIVATE PkgConfig::KS_GRAPHICS)

# Destroys a window of another client, as a tray that goes can.
add_executable(window_destroyer e2e/WindowDestroyer.cpp)
target_compile_options(window_destroyer PRIVATE ${KS_WARNINGS})
target_link_libraries(window_destroyer PRIVATE X11::X11)

ks_e2e_test(NAME e2e_desktop_test
	SOURCES e2e/DesktopTest.cpp
	ENVIRONMENT "KS_SETTINGS_APP=$<TARGET_FILE:KestraneSettings>"
		"KS_SETTINGS_LAYOUT_PROBE=$<TARGET_FILE:settings_layout_probe>"
		"KS_KEY_PEER=$<TARGET_FILE:key_peer>"
		"KS_REPLICANT=${PROJECT_BINARY_DIR}/app/add-ons/Kestrane"
		"KS_SNI_WATCHER=$<TARGET_FILE:sni_watcher>"
		"KS_FILTER=${PROJECT_BINARY_DIR}/app/add-ons/KSServerFilter"
		"KS_WINDOW_DESTROYER=$<TARGET_FILE:window_destroyer>"
	TIMEOUT 300)
target_include_directories(e2e_desktop_test PRIVATE
	${CMAKE_CURRENT_SOURCE_DIR}/app)
add_dependencies(e2e_desktop_test KestraneSettings settings_layout_probe
	key_peer ks_addons input_server sni_watcher window_destroyer)
