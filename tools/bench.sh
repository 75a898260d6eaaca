#!/bin/sh
# Builds the project optimised and runs every benchmark program
# (build-bench/tests/bench_*), printing their tables.
set -eu
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$jobs"
found=0
for b in build-bench/tests/bench_*; do
	[ -x "$b" ] || continue
	found=1
	echo "== $(basename "$b")"
	"$b"
done
[ "$found" = 1 ] || echo "no benchmark programs were built"
