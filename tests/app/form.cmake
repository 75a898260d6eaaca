# Application tests of the settings window: the real App on the headless
# host, driven by injected input. Each test program lives in a folder of its
# own, since the application's folder is where its add-ons and
# documentation are looked for, and tests that run at the same time change
# them.
set(KS_FORM_TEST_DIR ${CMAKE_CURRENT_BINARY_DIR}/forms)

foreach(form_test IN ITEMS SettingsWindowTest SettingsWindowBadInputTest
		SettingsAccessibleTest)
	if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/app/${form_test}.cpp)
		continue()
	endif()
	ks_test(NAME ${form_test}
		SOURCES app/${form_test}.cpp
		LIBS app PkgConfig::KS_GRAPHICS
		LABELS app tsan
		TIMEOUT 600)
	if(NOT TARGET ${form_test})
		continue()
	endif()
	set_target_properties(${form_test} PROPERTIES
		RUNTIME_OUTPUT_DIRECTORY ${KS_FORM_TEST_DIR}/${form_test})
	target_include_directories(${form_test} PRIVATE
		${PROJECT_SOURCE_DIR}/app ${PROJECT_SOURCE_DIR}/viewlib)
	target_compile_definitions(${form_test} PRIVATE
		KS_HOME_PAGE="${KS_HOME_PAGE}"
		KS_SUPPORT_EMAIL="${KS_SUPPORT_EMAIL}")
	# The input server of the test volumes.
	if(TARGET input_server)
		add_dependencies(${form_test} input_server)
	endif()
endforeach()

# The end-to-end test of the executable needs the helpers that the e2e
# tests define after this file.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/settings.cmake)
	cmake_language(DEFER CALL include
		${CMAKE_CURRENT_SOURCE_DIR}/e2e/settings.cmake)
endif()
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/desktop.cmake)
	cmake_language(DEFER CALL include
		${CMAKE_CURRENT_SOURCE_DIR}/e2e/desktop.cmake)
endif()
