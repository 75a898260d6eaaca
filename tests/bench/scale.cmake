# How the settings form's layout pass, paint and heap grow with the number
# of copies of its option boxes.
find_package(benchmark QUIET)
if(benchmark_FOUND AND NOT KS_FUZZ)
	add_executable(bench_scale bench/bench_scale.cpp)
	target_compile_options(bench_scale PRIVATE ${KS_WARNINGS})
	target_include_directories(bench_scale PRIVATE
		${PROJECT_SOURCE_DIR}/platform ${CMAKE_CURRENT_SOURCE_DIR}/support)
	target_link_libraries(bench_scale PRIVATE app PkgConfig::KS_GRAPHICS
		benchmark::benchmark Threads::Threads)
endif()
