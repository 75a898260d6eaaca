# Faults from outside: the settings folder turning read-only, a full file
# system, kills during saves, cut frames files. The save loop is a program
# of its own so that a test can kill it at any moment.
if(KS_FUZZ)
	return()
endif()
add_executable(fault_save_loop faults/SaveLoop.cpp)
target_compile_options(fault_save_loop PRIVATE ${KS_WARNINGS})
target_include_directories(fault_save_loop PRIVATE ${PROJECT_SOURCE_DIR}/app
	${PROJECT_SOURCE_DIR}/viewlib)
target_link_libraries(fault_save_loop PRIVATE app)

ks_test(NAME FaultTest
	SOURCES faults/FaultTest.cpp
	LIBS app PkgConfig::KS_GRAPHICS
	LABELS app
	TIMEOUT 600)
set_target_properties(FaultTest PROPERTIES
	RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/faults)
target_include_directories(FaultTest PRIVATE ${PROJECT_SOURCE_DIR}/app
	${PROJECT_SOURCE_DIR}/viewlib ${CMAKE_CURRENT_SOURCE_DIR}/app)
target_compile_definitions(FaultTest PRIVATE
	KS_SAVE_LOOP="$<TARGET_FILE:fault_save_loop>")
add_dependencies(FaultTest fault_save_loop)
add_dependencies(FaultTest input_server)
