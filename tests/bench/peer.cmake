# The real settings window on the headless host: a layout pass of the form,
# Save and the settings file's load. make bench runs it beside the timings
# of the executable against the native peer (tools/bench.sh).
find_package(benchmark QUIET)
if(benchmark_FOUND AND NOT KS_FUZZ)
	add_executable(bench_app bench/bench_app.cpp)
	target_compile_options(bench_app PRIVATE ${KS_WARNINGS})
	set_target_properties(bench_app PROPERTIES
		RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/bench-app)
	target_include_directories(bench_app PRIVATE
		${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/app
		${PROJECT_SOURCE_DIR}/viewlib ${CMAKE_CURRENT_SOURCE_DIR}/support)
	target_link_libraries(bench_app PRIVATE app PkgConfig::KS_GRAPHICS
		benchmark::benchmark Threads::Threads)
	add_dependencies(bench_app input_server)
endif()
