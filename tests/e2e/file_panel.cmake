# The file chooser behind the path field's "Select" button, on a real X
# server: the settings program is driven like a user would, and the choice
# is checked in its settings file.

# A program of its own showing a folder panel, a file panel and a panel it
# hides itself, on the real host.
add_executable(file_panel_probe e2e/FilePanelProbe.cpp)
target_compile_options(file_panel_probe PRIVATE ${KS_WARNINGS})
target_link_libraries(file_panel_probe PRIVATE platform)

# The settings form's layout probe (settings.cmake) tells where to click.
ks_e2e_test(NAME e2e_file_panel_test
	SOURCES e2e/FilePanelTest.cpp
	ENVIRONMENT "KS_SETTINGS_APP=$<TARGET_FILE:KestraneSettings>"
		"KS_SETTINGS_LAYOUT_PROBE=$<TARGET_FILE:settings_layout_probe>"
		"KS_FILE_PANEL_PROBE=$<TARGET_FILE:file_panel_probe>"
	TIMEOUT 300)
target_include_directories(e2e_file_panel_test PRIVATE
	${PROJECT_SOURCE_DIR}/tests/app)
add_dependencies(e2e_file_panel_test KestraneSettings settings_layout_probe
	file_panel_probe ks_addons input_server)
