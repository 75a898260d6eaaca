# Benchmark programs (bench_*), run by make bench, never by make test.
# Sanitizer builds would only measure the sanitizers: they make none.
if(KS_SANITIZE)
	return()
endif()
include(bench/screen.cmake OPTIONAL)
include(bench/viewlib.cmake OPTIONAL)
include(bench/peer.cmake OPTIONAL)
include(bench/unflatten.cmake OPTIONAL)
include(bench/desktop.cmake OPTIONAL)
