#!/bin/sh
# Runs tests again and again on two CPUs that a busy loop per CPU (stress)
# keeps loaded, as on a small CI machine, and counts the runs that fail;
# the log of each failed run is kept.
#
#   tools/load-check.sh [-n RUNS] [-c CPUS] [-a] [-t] BUILD_DIR [ctest argument...]
#
#   -n RUNS   runs of 'ctest -j 2' (default 100)
#   -c CPUS   the two CPUs, as taskset takes them (default 0,1)
#   -a        keep the build's "artefacts" folder (screenshots, logs the
#             tests leave) of each failed run beside its log; it is
#             emptied before every run
#   -t        say after each run how long it took and which tests failed
#
# Example: tools/load-check.sh -n 40 build -L e2e
# The exit status is 1 when a run failed.
set -eu

runs=100
cpus=0,1
keep_artefacts=no
tell=no
while [ $# -gt 0 ]; do
	case "$1" in
		-n) runs=$2; shift 2 ;;
		-c) cpus=$2; shift 2 ;;
		-a) keep_artefacts=yes; shift ;;
		-t) tell=yes; shift ;;
		*) break ;;
	esac
done
if [ $# -lt 1 ]; then
	echo "usage: load-check.sh [-n RUNS] [-c CPUS] [-a] [-t] BUILD_DIR [ctest argument...]" >&2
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
	if [ "$keep_artefacts" = yes ]; then
		rm -rf "$build/artefacts"
	fi
	start=$(date +%s)
	if (cd "$build" && taskset -c "$cpus" ctest -j 2 --output-on-failure "$@") \
			>"$logs/run$i.log" 2>&1; then
		rm -f "$logs/run$i.log"
		result=passed
	else
		failed=$((failed + 1))
		echo "run $i failed: $logs/run$i.log"
		if [ "$keep_artefacts" = yes ] && [ -d "$build/artefacts" ]; then
			cp -r "$build/artefacts" "$logs/run$i-artefacts"
		fi
		result="failed:$(sed -n 's/^[[:space:]]*[0-9][0-9]* - \([^ ]*\) (.*/\1/p' \
			"$logs/run$i.log" | tr '\n' ' ')"
	fi
	if [ "$tell" = yes ]; then
		echo "run $i $(date -u +%H:%M:%S) $(($(date +%s) - start)) s $result"
	fi
	i=$((i + 1))
done
echo "$failed of $runs runs failed"
[ "$failed" -eq 0 ] || exit 1
rmdir "$logs" 2>/dev/null || true
