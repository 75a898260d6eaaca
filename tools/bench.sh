#!/bin/sh
# make bench: builds the project optimised in build-bench/, runs the
# headless benchmark programs (build-bench/tests/bench_*), then times the
# real program against the native GTK 3 peer on a private Xvfb
# (tools/bench/measure.sh), which prints the comparison table and writes
# build-bench/bench-results.json. Never part of make test.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
targets="KestraneSettings"
for t in bench_screen bench_viewlib bench_scale bench_app input_server \
		bench_desktop ks_addons; do
	if cmake --build build-bench --target help | grep -q "^$t:"; then
		targets="$targets $t"
	fi
done
# shellcheck disable=SC2086
cmake --build build-bench -j "$jobs" --target $targets
for b in build-bench/tests/bench_*; do
	[ -x "$b" ] || continue
	[ "$(basename "$b")" = bench_desktop ] && continue
	echo "== $(basename "$b")"
	"$b"
done
rm -f build-bench/bench-desktop.txt
if [ -x build-bench/tests/bench_desktop ]; then
	echo "== the replicant and the hot-key service"
	vol=$(mktemp -d)
	# measure.sh puts its figures in the table.
	{ BEOS_BOOT_VOLUME=$vol tools/e2e-session.sh --no-wm \
		build-bench/tests/bench_desktop build-bench/app/add-ons/Kestrane \
		build-bench/app/add-ons/KSServerFilter 20 || true; } |
		tee build-bench/bench-desktop.txt
	rm -rf "$vol"
fi
echo "== the program against the native peer"
exec bash tools/bench/measure.sh build-bench build-bench/app/KestraneSettings \
	build-bench/tests/bench-app/bench_app
