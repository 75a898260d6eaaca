#!/bin/sh
# Builds the project four ways and runs every test:
#   build/       plain build: unit, application and end-to-end tests
#   build-asan/  AddressSanitizer + UndefinedBehaviorSanitizer: unit and
#                application tests
#   build-tsan/  ThreadSanitizer: the tests of the threaded parts
#   build-fuzz/  clang + libFuzzer: every fuzz target, from the committed
#                corpus, for a bounded time with a fixed seed
#
# Every stage runs even when one before it failed; the failures are listed
# at the end and make the exit status non-zero.
#
#   JOBS             parallel build and test jobs (default: the CPUs)
#   KS_FUZZ_SECONDS  time per fuzz target (default 30)
#   KS_FUZZ_SEED     libFuzzer's seed (default 1)
#
# Nothing is left outside the build folders: the run has one folder of its
# own, /tmp/ks-run-XXXXXX, removed at the end, which holds TMPDIR and a home
# and XDG folders for the whole run, and in which every test program gets
# a home, XDG folders and a TMPDIR of its own (tools/test-env.sh). It is
# under /tmp, not under build/, since the tests bind sockets below TMPDIR
# and XDG_RUNTIME_DIR, and a socket's path must stay under 108 bytes
# wherever the checkout lies.
set -u
top=$(pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
case "$jobs" in
	''|*[!0-9]*|0) echo "test.sh: JOBS must be a positive number" >&2; exit 2 ;;
esac
fuzz_seconds=${KS_FUZZ_SECONDS:-30}
export KS_FUZZ_SEED="${KS_FUZZ_SEED:-1}"

run_tmp=$(mktemp -d /tmp/ks-run-XXXXXX) || exit 1
# Open as /tmp is: a test run as root hands folders to an ordinary user.
chmod 0755 "$run_tmp"
mkdir -m 1777 "$run_tmp/tmp"
cleanup() {
	chmod -R u+w "$run_tmp" 2>/dev/null
	rm -rf "$run_tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP PIPE
export TMPDIR="$run_tmp/tmp" KS_TEST_TMP="$run_tmp"
# Anything that still looks at the user's folders finds these instead.
export HOME="$run_tmp/home" XDG_CONFIG_HOME="$run_tmp/home/.config" \
	XDG_DATA_HOME="$run_tmp/home/.local/share" \
	XDG_CACHE_HOME="$run_tmp/home/.cache" \
	XDG_STATE_HOME="$run_tmp/home/.local/state"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" \
	"$XDG_STATE_HOME"
unset DISPLAY WAYLAND_DISPLAY

started=$(date +%s)
stage_started=$started
stage_name=
failures=
timings=

elapsed() { echo $(( $(date +%s) - $1 )); }
stage() {
	[ -n "$stage_name" ] \
		&& timings="$timings
    $stage_name: $(elapsed "$stage_started") s"
	stage_name=$1
	stage_started=$(date +%s)
	echo "== $1 (at $(elapsed "$started") s)"
}
failed() {
	echo "== FAILED: $1"
	failures="$failures
    $1"
}

configure() {
	dir=$1; shift
	cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" \
		>"$run_tmp/configure.log" 2>&1 || {
		cat "$run_tmp/configure.log"
		return 1
	}
	cmake --build "$dir" -j "$jobs"
}

stage "plain build"
if configure build -DBUILD_TESTING=ON; then
	(cd build && ctest --output-on-failure -j "$jobs") \
		|| failed "plain build: tests"
else
	failed "plain build: build"
fi

stage "AddressSanitizer + UndefinedBehaviorSanitizer"
if configure build-asan -DBUILD_TESTING=ON -DKS_SANITIZE=address,undefined
then
	(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j "$jobs" -L 'unit|app') \
		|| failed "AddressSanitizer + UndefinedBehaviorSanitizer: tests"
else
	failed "AddressSanitizer + UndefinedBehaviorSanitizer: build"
fi

stage "ThreadSanitizer"
if configure build-tsan -DBUILD_TESTING=ON -DKS_SANITIZE=thread; then
	(cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
		ctest --output-on-failure -j "$jobs" -L tsan) \
		|| failed "ThreadSanitizer: tests"
else
	failed "ThreadSanitizer: build"
fi

stage "fuzzing, ${fuzz_seconds} s per target"
if CC=clang CXX=clang++ configure build-fuzz -DKS_FUZZ=ON -DBUILD_TESTING=ON
then
	sh tools/fuzz.sh build-fuzz "$fuzz_seconds" || failed "fuzzing"
else
	failed "fuzzing: build"
fi
stage "done"

echo "Stage times:$timings"
echo "Total: $(elapsed "$started") s"
if [ -n "$failures" ]; then
	echo "make test FAILED:$failures"
	exit 1
fi
echo "make test: every stage passed"
