#!/bin/sh
# Builds the project three ways and runs every test:
#   build/       plain build: unit, application and end-to-end tests
#   build-asan/  AddressSanitizer + UndefinedBehaviorSanitizer: unit and
#                application tests
#   build-tsan/  ThreadSanitizer: the tests of the threaded parts
#   build-fuzz/  clang + libFuzzer: every fuzz target for a bounded time
set -eu
jobs=$(nproc 2>/dev/null || echo 2)
fuzz_seconds=${KS_FUZZ_SECONDS:-30}
export KS_TMP="${KS_TMP:-$(pwd)/build/tmp}"
mkdir -p "$KS_TMP"

started=$(date +%s)
stage() {
	echo "== $1 (at $(( $(date +%s) - started )) s)"
}

configure() {
	dir=$1; shift
	cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
	cmake --build "$dir" -j "$jobs"
}

stage "plain build"
configure build
(cd build && ctest --output-on-failure -j "$jobs")

stage "AddressSanitizer + UndefinedBehaviorSanitizer"
configure build-asan -DKS_SANITIZE=address,undefined
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest --output-on-failure -j "$jobs" -L 'unit|app')

stage "ThreadSanitizer"
configure build-tsan -DKS_SANITIZE=thread
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	ctest --output-on-failure -j "$jobs" -L tsan)

stage "fuzzing, ${fuzz_seconds}s per target"
CC=clang CXX=clang++ configure build-fuzz -DKS_FUZZ=ON -DBUILD_TESTING=ON
sh tools/fuzz.sh build-fuzz "$fuzz_seconds"
stage "done"
