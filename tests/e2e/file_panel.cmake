# The file chooser behind the path field's "Select" button, on a real X
# server: the settings program is driven like a user would, and the choice
# is checked in its settings file. The plain build only.
if(KS_SANITIZE OR KS_FUZZ OR NOT COMMAND ks_e2e_test)
	return()
endif()

# A program of its own showing a folder panel, a file panel and a panel it
# hides itself, on the real host.
add_executable(file_panel_probe e2e/FilePanelProbe.cpp)
target_compile_options(file_panel_probe PRIVATE ${KS_WARNINGS})
target_link_libraries(file_panel_probe PRIVATE platform)

# Made once the whole test folder is read: the layout probe it shares with
# the settings form's test is defined at that point.
function(ks_e2e_file_panel_test)
	if(NOT TARGET KestraneSettings OR NOT TARGET settings_layout_probe)
		return()
	endif()
	ks_e2e_test(NAME e2e_file_panel_test
		SOURCES e2e/FilePanelTest.cpp
		ENVIRONMENT "KS_SETTINGS_APP=$<TARGET_FILE:KestraneSettings>"
			"KS_SETTINGS_LAYOUT_PROBE=$<TARGET_FILE:settings_layout_probe>"
			"KS_FILE_PANEL_PROBE=$<TARGET_FILE:file_panel_probe>"
		TIMEOUT 300)
	target_include_directories(e2e_file_panel_test PRIVATE
		${PROJECT_SOURCE_DIR}/tests/app)
	add_dependencies(e2e_file_panel_test KestraneSettings
		settings_layout_probe file_panel_probe)
	foreach(needed IN ITEMS ks_addons input_server)
		if(TARGET ${needed})
			add_dependencies(e2e_file_panel_test ${needed})
		endif()
	endforeach()
endfunction()
cmake_language(DEFER CALL ks_e2e_file_panel_test)
