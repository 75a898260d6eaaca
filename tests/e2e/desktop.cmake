# The replicant and the hot-key service on a real desktop, driven through
# the settings program. Included from tests/app/form.cmake once the e2e
# helpers exist; the plain build only.
if(NOT COMMAND ks_e2e_test OR NOT TARGET KestraneSettings
		OR NOT TARGET ks_replicant)
	return()
endif()

# A StatusNotifierWatcher of the test's own.
add_executable(sni_watcher e2e/SniWatcher.cpp)
target_compile_options(sni_watcher PRIVATE ${KS_WARNINGS})
target_link_libraries(sni_watcher PRIVATE PkgConfig::KS_GRAPHICS)

ks_e2e_test(NAME e2e_desktop_test
	SOURCES e2e/DesktopTest.cpp
	ENVIRONMENT "KS_SETTINGS_APP=$<TARGET_FILE:KestraneSettings>"
		"KS_SETTINGS_LAYOUT_PROBE=$<TARGET_FILE:settings_layout_probe>"
		"KS_KEY_PEER=$<TARGET_FILE:key_peer>"
		"KS_REPLICANT=${PROJECT_BINARY_DIR}/app/add-ons/Kestrane"
		"KS_SNI_WATCHER=$<TARGET_FILE:sni_watcher>"
		"KS_FILTER=${PROJECT_BINARY_DIR}/app/add-ons/KSServerFilter"
	TIMEOUT 300)
target_include_directories(e2e_desktop_test PRIVATE
	${CMAKE_CURRENT_SOURCE_DIR}/app)
add_dependencies(e2e_desktop_test KestraneSettings settings_layout_probe
	key_peer ks_addons input_server sni_watcher)
