#!/bin/sh
# Runs every libFuzzer target of a fuzz build for a bounded time, each from
# its committed seed corpus under tests/fuzz/corpus/<target>, copied afresh
# for every run, and with a fixed seed, so that a run can be repeated: the
# inputs a run discovers are thrown away with its scratch folder, and a
# finding worth keeping goes into the committed corpus as a seed.
#
#   tools/fuzz.sh BUILD-DIR [SECONDS]
#
#   KS_FUZZ_SEED  libFuzzer's -seed (default 1)
#   KS_FUZZ_RUNS  a number of inputs per target instead of a bounded time
#
# A crash is written to BUILD-DIR/fuzz-findings/<target>/. Every target
# runs even when one fails; the exit status is 1 if any did.
set -u
dir=$1
seconds=${2:-30}
seed=${KS_FUZZ_SEED:-1}
runs=${KS_FUZZ_RUNS:-}
top=$(pwd)

# The run's scratch folder: in memory when the machine has /dev/shm (the
# frame and Deskbar targets sync every file they write, ten times slower on
# a disk), else in the build folder. Removed at the end, also after a crash.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
	scratch=$(mktemp -d /dev/shm/ks-fuzz-XXXXXX) || exit 1
else
	scratch=$(mktemp -d "$top/$dir/fuzz-scratch-XXXXXX") || exit 1
fi
cleanup() {
	chmod -R u+w "$scratch" 2>/dev/null
	rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP PIPE

found=0
failed=
for target in "$dir"/tests/fuzz_*; do
	[ -x "$target" ] || continue
	found=1
	name=$(basename "$target")
	work="$scratch/$name"
	findings="$top/$dir/fuzz-findings/$name"
	mkdir -p "$work/corpus" "$work/tmp" "$findings"
	seeds="tests/fuzz/corpus/$name"
	if [ -d "$seeds" ]; then
		cp "$seeds"/* "$work/corpus"/ 2>/dev/null || true
	fi
	if [ -n "$runs" ]; then
		limit="-runs=$runs"
	else
		limit="-max_total_time=$seconds"
	fi
	echo "-- $name (seed $seed, $(ls "$work/corpus" | wc -l) seeds)"
	# The target's own scratch files go to TMPDIR, inside this run's folder.
	if TMPDIR="$work/tmp" "$target" "$limit" -seed="$seed" -timeout=10 \
			-rss_limit_mb=2048 -print_final_stats=1 \
			-artifact_prefix="$findings/" "$work/corpus"; then
		:
	else
		echo "-- $name FAILED; what it found is in $findings"
		echo "   (once fixed, copy the input into $seeds/ as a seed)"
		failed="$failed $name"
	fi
done
[ "$found" = 1 ] || { echo "no fuzz targets were built" >&2; exit 1; }
if [ -n "$failed" ]; then
	echo "fuzz targets that failed:$failed"
	exit 1
fi
