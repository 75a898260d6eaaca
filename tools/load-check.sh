#!/bin/sh
# Runs tests again and again on two CPUs that a busy loop per CPU (stress)
# keeps loaded, as on a small CI machine, and counts the runs that fail;
# the log of each failed run is kept.
#
#   tools/load-check.sh [-n RUNS] [-c CPUS] BUILD_DIR [ctest argument...]
#
#   -n RUNS   runs of 'ctest -j 2' (default 100)
#   -c CPUS   the two CPUs, as taskset takes them (default 0,1)
#
# Example: tools/load-check.sh -n 40 build -L e2e
# The exit status is 1 when a run failed.
set -eu

runs=100
cpus=0,1
while [ $# -gt 0 ]; do
	case "$1" in
		-n) runs=$2; shift 2 ;;
		-c) cpus=$2; shift 2 ;;
		*) break ;;
	esac
done
if [ $# -lt 1 ]; then
	echo "usage: load-check.sh [-n RUNS] [-c CPUS] BUILD_DIR [ctest argument...]" >&2
	exit 2
fi
build=$(cd "$1" && pwd)
shift
logs=$(mktemp -d "$build/load-check-XXXXXX")

# One busy loop per CPU, bounded, stopped when the runs end.
taskset -c "$cpus" timeout 14400 stress -c 2 >/dev/null 2>&1 &
stress_pid=$!
trap 'kill "$stress_pid" 2>/dev/null || true' EXIT

failed=0
i=1
while [ "$i" -le "$runs" ]; do
	if (cd "$build" && taskset -c "$cpus" ctest -j 2 --output-on-failure "$@") \
			>"$logs/run$i.log" 2>&1; then
		rm -f "$logs/run$i.log"
	else
		failed=$((failed + 1))
		echo "run $i failed: $logs/run$i.log"
	fi
	i=$((i + 1))
done
echo "$failed of $runs runs failed"
[ "$failed" -eq 0 ] || exit 1
rmdir "$logs" 2>/dev/null || true
