# The settings program end to end on a real X server: a layout probe (the
# same form on the headless host) tells the test where the controls are;
# the test drives the real executable with xdotool. Included from
# app/form.cmake once the e2e helpers exist; the plain build only.
if(NOT COMMAND ks_e2e_test OR NOT TARGET KestraneSettings)
	return()
endif()

add_executable(settings_layout_probe e2e/SettingsLayoutProbe.cpp)
target_compile_options(settings_layout_probe PRIVATE ${KS_WARNINGS})
target_include_directories(settings_layout_probe PRIVATE
	${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/app
	${PROJECT_SOURCE_DIR}/viewlib)
target_link_libraries(settings_layout_probe PRIVATE app
	PkgConfig::KS_GRAPHICS ks_test_support Threads::Threads)

ks_e2e_test(NAME e2e_settings_form_test
	SOURCES e2e/SettingsFormTest.cpp
	ENVIRONMENT "KS_SETTINGS_APP=$<TARGET_FILE:KestraneSettings>"
		"KS_SETTINGS_LAYOUT_PROBE=$<TARGET_FILE:settings_layout_probe>"
	TIMEOUT 300)
target_include_directories(e2e_settings_form_test PRIVATE
	${CMAKE_CURRENT_SOURCE_DIR}/app)
target_link_libraries(e2e_settings_form_test PRIVATE ks_test_support)
# The program with its add-ons and the input server of its volumes.
add_dependencies(e2e_settings_form_test KestraneSettings settings_layout_probe)
foreach(needed IN ITEMS ks_addons input_server)
	if(TARGET ${needed})
		add_dependencies(e2e_settings_form_test ${needed})
	endif()
endforeach()

# Real key presses on the layouts us, us(intl), de, fr, pl and with Compose,
# compared with a GTK text field; the hot key fields on us and de.
ks_e2e_test(NAME e2e_keyboard_layout_test
	SOURCES e2e/KeyboardLayoutTest.cpp
	ENVIRONMENT "KS_SETTINGS_APP=$<TARGET_FILE:KestraneSettings>"
		"KS_SETTINGS_LAYOUT_PROBE=$<TARGET_FILE:settings_layout_probe>"
		"KS_KEY_PEER=$<TARGET_FILE:key_peer>"
		"KS_TEXT_PEER=$<TARGET_FILE:text_peer>"
	TIMEOUT 300)
target_include_directories(e2e_keyboard_layout_test PRIVATE
	${CMAKE_CURRENT_SOURCE_DIR}/app)
add_dependencies(e2e_keyboard_layout_test KestraneSettings
	settings_layout_probe key_peer text_peer)
foreach(needed IN ITEMS ks_addons input_server)
	if(TARGET ${needed})
		add_dependencies(e2e_keyboard_layout_test ${needed})
	endif()
endforeach()
