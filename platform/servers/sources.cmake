# The stand-in input server: its own small executable. The storage kit
# links it into every boot volume it prepares (see storage/sources.cmake
# for the path it looks for).
add_executable(input_server servers/InputServer.cpp)
target_compile_options(input_server PRIVATE ${KS_WARNINGS})
target_link_libraries(input_server PRIVATE platform)
target_include_directories(input_server PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
set_target_properties(input_server PROPERTIES
	RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/platform/servers)
# Installed beside the program, where the storage kit looks first.
install(TARGETS input_server DESTINATION lib/KestraneSettings)
