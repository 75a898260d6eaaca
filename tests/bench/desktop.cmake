# The replicant's start time and memory, and the hot-key service's memory,
# against a tray of the benchmark's own; run on a private X server.
find_package(X11 REQUIRED)
add_executable(bench_desktop bench/bench_desktop.cpp)
target_compile_options(bench_desktop PRIVATE ${KS_WARNINGS})
target_link_libraries(bench_desktop PRIVATE X11::X11)
