# The time and memory that reading hostile flattened messages takes.
if(NOT KS_FUZZ)
	add_executable(bench_unflatten bench/bench_unflatten.cpp)
	target_compile_options(bench_unflatten PRIVATE ${KS_WARNINGS})
	target_link_libraries(bench_unflatten PRIVATE platform)
endif()
