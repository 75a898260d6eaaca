#!/bin/sh
# Runs every libFuzzer target of a fuzz build for a bounded time, each from
# its seed corpus under tests/fuzz/corpus/<target>.
set -eu
dir=$1
seconds=${2:-30}
found=0
for target in "$dir"/tests/fuzz_*; do
	[ -x "$target" ] || continue
	found=1
	name=$(basename "$target")
	corpus="$dir/corpus/$name"
	mkdir -p "$corpus"
	seeds="tests/fuzz/corpus/$name"
	[ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
	echo "-- $name"
	"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
		-print_final_stats=1 "$corpus"
done
[ "$found" = 1 ] || { echo "no fuzz targets were built" >&2; exit 1; }
