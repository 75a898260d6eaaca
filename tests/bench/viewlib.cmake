# The cost of a layout pass over the settings form itself: the
# full preference and frame passes, and one frame pass on a resize.
find_package(benchmark QUIET)
if(benchmark_FOUND AND NOT KS_FUZZ)
	add_executable(bench_viewlib bench/bench_viewlib.cpp)
	target_compile_options(bench_viewlib PRIVATE ${KS_WARNINGS})
	target_include_directories(bench_viewlib PRIVATE
		${PROJECT_SOURCE_DIR}/platform ${CMAKE_CURRENT_SOURCE_DIR}/support)
	target_link_libraries(bench_viewlib PRIVATE app
		benchmark::benchmark Threads::Threads)
endif()
