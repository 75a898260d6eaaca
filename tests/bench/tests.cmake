# Benchmark programs (bench_*), run by make bench, never by make test.
# Sanitizer builds would only measure the sanitizers: they make none.
if(KS_SANITIZE)
	return()
endif()
include(bench/screen.cmake)
include(bench/viewlib.cmake)
include(bench/scale.cmake)
include(bench/peer.cmake)
include(bench/unflatten.cmake)
include(bench/desktop.cmake)
