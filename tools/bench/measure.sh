#!/usr/bin/env bash
# Times the program against the native GTK 3 peer form on one private Xvfb,
# interleaved launch by launch, on the launcher's CLOCK_MONOTONIC:
#   - exec -> first frame on the screen (+ X round trip), WARMUP + N starts;
#   - VmRSS / VmHWM right after that frame;
#   - RESIZE_RUNS runs of 200 resizes: ConfigureNotify -> drawn, client CPU,
#     X server CPU, wall time.
# Prints one table (program, peer, ratio, target) and writes it as JSON.
#
#   tools/bench/measure.sh BUILD_DIR PROGRAM [APP_BENCH]
#   N=20 WARMUP=3 RESIZE_RUNS=3 PEER_SOURCE=dir   (defaults)
#
# APP_BENCH, when given, is the headless benchmark of the program alone
# (layout pass, Save, settings load); its figures join the table.
set -euo pipefail

BUILD=$(realpath "$1")
PROGRAM=$(realpath "$2")
APP_BENCH=${3:-}
N=${N:-20}
WARMUP=${WARMUP:-3}
RESIZE_RUNS=${RESIZE_RUNS:-3}
# The shared documents lie beside the checkout.
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
PEER_SOURCE=${PEER_SOURCE:-$ROOT/../shared/anchors/gtk3-form}
PEER=$BUILD/peer
JSON=$BUILD/bench-results.json
TABLE=$BUILD/bench-results.md
LOG=$BUILD/bench-results.log

# The peer is built from a copy: its home may be read-only.
rm -rf "$PEER"
cp -r "$PEER_SOURCE" "$PEER"
chmod -R u+w "$PEER"
rm -rf "$PEER/build" "$PEER/results"
make -s -C "$PEER" build/form build/launch
LAUNCH=$PEER/build/launch

TMP=$(mktemp -d)
XVFB_PID=
cleanup() {
	if [[ -n $XVFB_PID ]] && kill -0 "$XVFB_PID" 2>/dev/null; then
		kill "$XVFB_PID"
		wait "$XVFB_PID" 2>/dev/null || true
	fi
	rm -rf "$TMP"
}
trap cleanup EXIT

start_xvfb() {
	local d
	for d in $(seq 90 250); do
		[[ -e /tmp/.X$d-lock || -e /tmp/.X11-unix/X$d ]] && continue
		Xvfb ":$d" -screen 0 1920x1080x24 -nolisten tcp -noreset \
			>"$TMP/xvfb.log" 2>&1 &
		XVFB_PID=$!
		for _ in $(seq 1 100); do
			kill -0 "$XVFB_PID" 2>/dev/null || break
			if xdpyinfo -display ":$d" >/dev/null 2>&1; then
				DISP=$d
				return 0
			fi
			sleep 0.1
		done
		kill "$XVFB_PID" 2>/dev/null || true
		wait "$XVFB_PID" 2>/dev/null || true
		XVFB_PID=
	done
	echo "measure.sh: could not start Xvfb" >&2
	return 1
}
start_xvfb

# The program's own files live in private folders; it never sees the home.
mkdir -p "$TMP/boot" "$TMP/run" "$TMP/config" "$TMP/data"
chmod 700 "$TMP/run"
export DISPLAY=:$DISP NO_AT_BRIDGE=1 GDK_BACKEND=x11 LC_ALL=C.UTF-8 \
	BEOS_BOOT_VOLUME=$TMP/boot XDG_RUNTIME_DIR=$TMP/run \
	XDG_CONFIG_HOME=$TMP/config XDG_DATA_HOME=$TMP/data
unset GTK_THEME GTK_MODULES GDK_SCALE GDK_DPI_SCALE KS_HOST WAYLAND_DISPLAY \
	XDG_SESSION_TYPE

PROGS=(ours peer)
declare -A PATH_OF=([ours]=$PROGRAM [peer]=$PEER/build/form)
{
	echo "# date $(date -Is) nproc $(nproc) loadavg $(cut -d' ' -f1-3 /proc/loadavg)"
	echo "# N $N warmup $WARMUP resize-runs $RESIZE_RUNS display :$DISP"
	echo "# ours $PROGRAM"
	echo "# peer $PEER/build/form"
} >"$LOG"

val() { awk -v k="$2" '$1 == k { print $2; exit }' "$1"; }
col() { awk -v k="$2" -v c="$3" '$1 == k { print $c; exit }' "$1"; }
keep() { [[ -n $2 ]] && echo "$2" >>"$1"; return 0; }
span() {
	local a b
	a=$(val "$1" "$2")
	b=$(val "$1" "$3")
	[[ -n $a && -n $b ]] && echo $((b - a))
	return 0
}

run_once() {   # OUT TIMEOUT_MS PROG
	if ! "$LAUNCH" "$2" "${PATH_OF[$3]}" >"$1" 2>&1 || ! grep -qx 'exit 0' "$1"; then
		echo "measure.sh: $3 failed:" >&2
		cat "$1" >&2
		exit 1
	fi
	sed "s/^/$3 /" "$1" >>"$LOG"
}

for p in "${PROGS[@]}"; do
	for k in sync draw rss hwm exec init build show; do : >"$TMP/$p.$k"; done
	for k in rwall rcpu rconf rconfp99 rx rsum; do : >"$TMP/$p.$k"; done
done

for i in $(seq 1 $((WARMUP + N))); do
	for p in "${PROGS[@]}"; do
		f=$TMP/$p.ff
		# The program reads the KS_ switches, the peer the plain ones.
		KS_FIRST_FRAME_EXIT=1 FIRST_FRAME_EXIT=1 run_once "$f" 20000 "$p"
		[[ $i -le $WARMUP ]] && continue
		keep "$TMP/$p.sync" "$(val "$f" ttff-synced-us)"
		keep "$TMP/$p.rss" "$(col "$f" rss-kib 2)"
		keep "$TMP/$p.hwm" "$(col "$f" rss-kib 4)"
		keep "$TMP/$p.exec" "$(val "$f" exec-to-main-us)"
		keep "$TMP/$p.init" "$(span "$f" main-entry gtk-ready)"
		keep "$TMP/$p.show" "$(span "$f" gtk-ready first-frame-synced)"
	done
done
declare -A BASE
for r in $(seq 1 "$RESIZE_RUNS"); do
	for p in "${PROGS[@]}"; do
		f=$TMP/$p.resize
		KS_RESIZE_BENCH=1 RESIZE_BENCH=1 KS_XSERVER_PID=$XVFB_PID \
			XSERVER_PID=$XVFB_PID run_once "$f" 120000 "$p"
		keep "$TMP/$p.rwall" "$(col "$f" resize-wall-us 3)"
		keep "$TMP/$p.rcpu" "$(col "$f" resize-cpu-us 3)"
		keep "$TMP/$p.rconf" "$(col "$f" resize-configure-to-drawn-us 3)"
		keep "$TMP/$p.rconfp99" "$(col "$f" resize-configure-to-drawn-us 5)"
		keep "$TMP/$p.rx" "$(col "$f" resize-xserver-cpu-us 3)"
		c=$(col "$f" resize-cpu-us 3)
		x=$(col "$f" resize-xserver-cpu-us 3)
		[[ -n $c && -n $x ]] && echo $((c + x)) >>"$TMP/$p.rsum"
		BASE[$p]=$(col "$f" resize-base 2)
	done
done

# median / min / max of FILE / DIV: "med min max"
stats() {
	sort -n "$1" | awk -v d="$2" '
		{ v[NR] = $1 }
		END {
			if (NR == 0) { print "null null null"; exit }
			med = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
			printf "%.3f %.3f %.3f\n", med / d, v[1] / d, v[NR] / d
		}'
}

ROWS=()   # "key|title|unit|ours|peer|target"
row() {   # KEY TITLE UNIT FILE DIV WHICH(1 med,2 min,3 max) TARGET
	local o q
	o=$(stats "$TMP/ours.$4" "$5" | cut -d' ' -f"$6")
	q=$(stats "$TMP/peer.$4" "$5" | cut -d' ' -f"$6")
	ROWS+=("$1|$2|$3|$o|$q|$7")
}
row first_frame_median_ms "first frame, exec -> on screen + X round trip, median" ms sync 1000 1 0.4
row first_frame_min_ms "first frame, min" ms sync 1000 2 ""
row first_frame_max_ms "first frame, max" ms sync 1000 3 ""
row exec_to_main_ms "  of which exec -> main (median)" ms exec 1000 1 ""
row init_ms "  of which toolkit init (median)" ms init 1000 1 ""
row init_to_frame_ms "  of which init -> frame on screen (median)" ms show 1000 1 ""
row vmrss_kib "VmRSS after the first frame, median" KiB rss 1 1 0.7
row vmhwm_kib "VmHWM after the first frame, median" KiB hwm 1 1 0.7
row resize_conf_mean_us "resize: ConfigureNotify -> drawn, mean (median of runs)" us rconf 1 1 0.25
row resize_conf_p99_us "resize: ConfigureNotify -> drawn, p99 (median of runs)" us rconfp99 1 1 ""
row resize_client_cpu_us "resize: client CPU, mean" us rcpu 1 1 ""
row resize_xserver_cpu_us "resize: X server CPU, mean" us rx 1 1 ""
row resize_cpu_sum_us "resize: client + X server CPU, mean" us rsum 1 1 0.25
row resize_wall_us "resize: wall (request -> drawn), mean" us rwall 1 1 ""

# The program alone, on the headless host.
APP_ROWS=()
if [[ -n $APP_BENCH && -x $APP_BENCH ]]; then
	"$APP_BENCH" --benchmark_format=csv --benchmark_min_time=0.5 \
		2>>"$LOG" >"$TMP/app.csv" || true
	while IFS=, read -r name iters real cpu unit rest; do
		name=${name//\"/}
		case $name in
		FormLayout) APP_ROWS+=("form_layout_us|full layout pass of the settings form|$unit|$real") ;;
		Save) APP_ROWS+=("save_us|Save: store, reload, refresh the replicant|$unit|$real") ;;
		LoadSettings) APP_ROWS+=("settings_load_us|settings file load|$unit|$real") ;;
		esac
	done <"$TMP/app.csv"
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "null" || b == "null" || b == 0) print "null"; else printf "%.3f\n", a / b }'; }
verdict() {   # RATIO TARGET
	[[ -z $2 || $1 == null ]] && { echo ""; return; }
	awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t) ? "met" : "missed" }'
}

{
	echo
	echo "Run $(date -Is), nproc $(nproc), loadavg $(cut -d' ' -f1-3 /proc/loadavg); $N starts each after $WARMUP warm-ups, interleaved; $RESIZE_RUNS resize runs of 200 sizes each."
	echo "Resize base: program ${BASE[ours]:-?}, peer ${BASE[peer]:-?} (each its own minimum, +300x200)."
	echo
	echo "| figure | program | peer | ratio | target |"
	echo "|---|---|---|---|---|"
	for r in "${ROWS[@]}"; do
		IFS='|' read -r key title unit o q t <<<"$r"
		ra=$(ratio "$o" "$q")
		v=$(verdict "$ra" "$t")
		echo "| $title ($unit) | $o | $q | $ra | ${t:+<= $t $v} |"
	done
	for r in "${APP_ROWS[@]}"; do
		IFS='|' read -r key title unit value <<<"$r"
		echo "| $title, headless ($unit) | $value | - | - | |"
	done
} | tee "$TABLE"

{
	echo "{"
	echo "  \"date\": \"$(date -Is)\", \"starts\": $N, \"warmup\": $WARMUP, \"resize_runs\": $RESIZE_RUNS,"
	echo "  \"resize_base\": {\"program\": \"${BASE[ours]:-}\", \"peer\": \"${BASE[peer]:-}\"},"
	echo "  \"figures\": {"
	sep=""
	for r in "${ROWS[@]}"; do
		IFS='|' read -r key title unit o q t <<<"$r"
		ra=$(ratio "$o" "$q")
		printf '%s    "%s": {"unit": "%s", "program": %s, "peer": %s, "ratio": %s, "target": %s}' \
			"$sep" "$key" "$unit" "$o" "$q" "$ra" "${t:-null}"
		sep=$',\n'
	done
	for r in "${APP_ROWS[@]}"; do
		IFS='|' read -r key title unit value <<<"$r"
		printf '%s    "%s": {"unit": "%s", "program": %s}' "$sep" "$key" "$unit" "$value"
	done
	echo
	echo "  }"
	echo "}"
} >"$JSON"
echo "table: $TABLE  json: $JSON  raw: $LOG"
