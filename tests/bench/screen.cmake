# The cost of painting on the headless host: invalidating and repainting a
# window of 100 small views, and a resize with a full repaint.
find_package(benchmark QUIET)
if(benchmark_FOUND AND NOT KS_FUZZ)
	add_executable(bench_screen bench/bench_screen.cpp)
	target_compile_options(bench_screen PRIVATE ${KS_WARNINGS})
	target_include_directories(bench_screen PRIVATE
		${PROJECT_SOURCE_DIR}/platform ${CMAKE_CURRENT_SOURCE_DIR}/support)
	target_link_libraries(bench_screen PRIVATE platform
		PkgConfig::KS_GRAPHICS benchmark::benchmark Threads::Threads)
endif()
