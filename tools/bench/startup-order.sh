#!/bin/sh
# Writes app/startup-functions.txt: the functions the program runs from exec
# to its first frame, in the order it first runs them. The program's link
# (app/CMakeLists.txt) puts them side by side at the start of its code, so
# that starting it pages in the few hundred KiB it runs instead of nearly
# all of its code: the kernel maps a whole neighbourhood of the file at
# every page fault. Run it again when start-up changes much; a stale list
# only costs memory, never correctness.
#
#   tools/bench/startup-order.sh [BUILD_DIR]     (default build-bench)
#
# Needs gdb; with perf, a second pass adds the functions whose first page
# faults, in the first 3 s of a start, still land outside the list (work
# that the slowed, traced start did not reach, such as a resize before the
# first frame).
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build-bench}
cd "$here"
list=app/startup-functions.txt
program=$build/app/KestraneSettings
command -v gdb >/dev/null || { echo "startup-order: gdb is needed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/boot" "$work/run" "$work/config" "$work/data"
chmod 700 "$work/run"

# The program runs as the benchmark runs it: private folders, no
# accessibility bridge.
in_session() {
	BEOS_BOOT_VOLUME=$work/boot XDG_RUNTIME_DIR=$work/run \
		XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
		NO_AT_BRIDGE=1 GDK_BACKEND=x11 LC_ALL=C.UTF-8 \
		tools/e2e-session.sh --no-wm "$@"
}

cmake --build "$build" --target KestraneSettings >/dev/null
# First to the first frame, then a start left alone (what it does just
# after that frame, until it is idle: the traced program runs many times
# slower), both in the order first entered.
in_session env KS_FIRST_FRAME_EXIT=1 ORDER_PROGRAM="$program" ORDER_OUT="$work/traced" \
	gdb -batch -nx -x tools/bench/startup-order.py "$program" >/dev/null 2>&1
in_session env ORDER_PROGRAM="$program" ORDER_OUT="$work/settled" timeout -s INT 45 \
	gdb -batch -nx -x tools/bench/startup-order.py "$program" >/dev/null 2>&1 || true
grep -vxF -f "$work/traced" "$work/settled" >>"$work/traced" || true
[ -s "$work/traced" ] || { echo "startup-order: the traced start entered nothing" >&2; exit 1; }
cp "$work/traced" "$list"

if command -v perf >/dev/null; then
	for pass in 1 2 3; do
		cmake --build "$build" --target KestraneSettings >/dev/null
		: >"$work/faulted"
		for run in 1 2 3; do
			in_session perf record -q -o "$work/faults.data" -e page-faults -c 1 -d \
				timeout 3 "$program" >/dev/null 2>&1 || true
			# An instruction fetch faults at its own address: the
			# function named there ran, and its page was not mapped yet.
			perf script -i "$work/faults.data" -F addr,ip,sym --no-demangle 2>/dev/null |
				awk 'NF >= 4 && $1 == $3 { print $4 }' >>"$work/faulted"
		done
		nm --defined-only "$program" | awk '$2 ~ /^[tTwW]$/ { print $3 }' | sort -u >"$work/own"
		sort -u "$work/faulted" | comm -12 - "$work/own" | grep -vxF -f "$list" >"$work/new" || true
		[ -s "$work/new" ] || break
		cat "$work/new" >>"$list"
	done
	cmake --build "$build" --target KestraneSettings >/dev/null
fi
echo "startup-order: $(wc -l <"$list") functions in $list"
