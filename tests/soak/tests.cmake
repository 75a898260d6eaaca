# A long run of the real application on the headless host; bounded to a few
# minutes. Like the settings window's tests, the program lives in a folder
# of its own, where the application looks for its add-ons.
ks_test(NAME SoakTest
	SOURCES soak/SoakTest.cpp
	LIBS app PkgConfig::KS_GRAPHICS
	LABELS app
	TIMEOUT 600)
if(TARGET SoakTest)
	set_target_properties(SoakTest PROPERTIES
		RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/soak)
	target_include_directories(SoakTest PRIVATE ${PROJECT_SOURCE_DIR}/app
		${PROJECT_SOURCE_DIR}/viewlib ${CMAKE_CURRENT_SOURCE_DIR}/app)
	add_dependencies(SoakTest input_server)
endif()
