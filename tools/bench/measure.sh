#!/usr/bin/env bash
# Times the program against the native GTK 3 peer form on one private Xvfb,
# interleaved launch by launch, on the launcher's CLOCK_MONOTONIC:
#   - exec -> first frame on the screen (+ X round trip), WARMUP + N starts;
#   - VmRSS / VmHWM right after that frame, and VmRSS SETTLE_S seconds
#     after exec with the program left alone;
#   - RESIZE_RUNS runs of 200 resizes: ConfigureNotify -> drawn, client CPU,
#     X server CPU, wall time;
#   - what a person feels, timed from outside by tools/bench/latency.c
#     (XTest in, XDamage and the window's map out), LAT_N events each: a
#     key press in a text field, a click on a check box, a click on a
#     pop-up field until its menu is drawn, and QUIT_N quits by the
#     keyboard until the window is gone and the process has exited.
# The floors of a self-drawn form (FLOOR_SOURCE: the same form drawn on a
# bare GDK toplevel and on plain Xlib) run the first frames and the
# resizes in the same turns. Prints one table (program, peer, ratio,
# target), one against the floors, and writes them as JSON.
#
#   tools/bench/measure.sh BUILD_DIR PROGRAM [APP_BENCH]
#   N=20 WARMUP=3 RESIZE_RUNS=3 LAT_N=100 QUIT_N=100 PEER_SOURCE=dir
#   SETTLE_N=5 SETTLE_S=3   starts left alone SETTLE_S seconds, for VmRSS
#                           once the start is over
#   BENCH_CPUS=10,11   run the X server and every timed program on these
#                      CPUs only (taskset), away from other work
#
# APP_BENCH, when given, is the headless benchmark of the program alone
# (layout pass, Save, settings load); its figures join the table, and so do
# those of the replicant and the hot-key service that bench_desktop wrote
# to DESKTOP_RESULTS (default BUILD_DIR/bench-desktop.txt), when there.
set -euo pipefail

BUILD=$(realpath "$1")
PROGRAM=$(realpath "$2")
APP_BENCH=${3:-}
N=${N:-20}
WARMUP=${WARMUP:-3}
RESIZE_RUNS=${RESIZE_RUNS:-3}
LAT_N=${LAT_N:-100}
QUIT_N=${QUIT_N:-100}
SETTLE_N=${SETTLE_N:-5}
SETTLE_S=${SETTLE_S:-3}
PIN=()
[[ -n ${BENCH_CPUS:-} ]] && PIN=(taskset -c "$BENCH_CPUS")
# Events are sent in this many turns per program, interleaved.
LAT_TURNS=4
# The shared documents lie beside the checkout.
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
PEER_SOURCE=${PEER_SOURCE:-$ROOT/../shared/anchors/gtk3-form}
FLOOR_SOURCE=${FLOOR_SOURCE:-$ROOT/../shared/anchors/gdk-floor}
PEER=$BUILD/peer
FLOOR=$BUILD/floor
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
rm -rf "$FLOOR"
cp -r "$FLOOR_SOURCE" "$FLOOR"
chmod -R u+w "$FLOOR"
rm -rf "$FLOOR/build" "$FLOOR/results"
make -s -C "$FLOOR" build/gdkwin build/xlib
LATENCY=$BUILD/latency
here=$(cd "$(dirname "$0")" && pwd)
cc -O2 -Wall -Wextra -o "$LATENCY" "$here/latency.c" "$here/launch.c" \
	-lX11 -lXtst -lXdamage
RESIZER=$BUILD/resize
cc -O2 -Wall -Wextra -o "$RESIZER" "$here/resize.c" "$here/launch.c" \
	-lX11 -lXdamage -lm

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
		"${PIN[@]}" Xvfb ":$d" -screen 0 1920x1080x24 -nolisten tcp -noreset \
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

# No caret blink in the peer: a blink inside a timed burst would count.
mkdir -p "$TMP/config/gtk-3.0"
printf '[Settings]\ngtk-cursor-blink = false\n' >"$TMP/config/gtk-3.0/settings.ini"

PROGS=(ours peer)
# The first frames and the resizes are also timed on the floors.
ALL=(ours peer gdk xlib)
# Where the fields are, in each window at its first size: the image path
# text field, the "Always on top" check box and the "Switch" pop-up.
# They follow the layout and its fonts: an event that draws nothing is
# counted as missed. OURS_AT="KX KY CX CY PX PY" overrides ours.
# The keys are typed with the pointer resting on the "Image" box's title
# row, where neither program has a help tip: a tip that opens while the
# pointer rests on the field, and closes at the next key, is no part of
# typing. Over the check box and the pop-up the pointer rests on the
# control itself; the tips shown meanwhile are counted.
declare -A KEY_AT=([ours]="250 56" [peer]="400 80")
declare -A KEY_REST=([ours]="300 31" [peer]="400 44")
declare -A CHECK_AT=([ours]="236 133" [peer]="457 176")
declare -A POPUP_AT=([ours]="88 211" [peer]="115 277")
if [[ -n ${OURS_AT:-} ]]; then
	read -r kx ky cx cy px py <<<"$OURS_AT"
	KEY_AT[ours]="$kx $ky" CHECK_AT[ours]="$cx $cy" POPUP_AT[ours]="$px $py"
fi
declare -A QUIT_MOD=([ours]=alt [peer]=ctrl)
declare -A PATH_OF=([ours]=$PROGRAM [peer]=$PEER/build/form
	[gdk]=$FLOOR/build/gdkwin [xlib]=$FLOOR/build/xlib)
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
	if ! "${PIN[@]}" "$LAUNCH" "$2" "${PATH_OF[$3]}" >"$1" 2>&1 || ! grep -qx 'exit 0' "$1"; then
		echo "measure.sh: $3 failed:" >&2
		cat "$1" >&2
		exit 1
	fi
	sed "s/^/$3 /" "$1" >>"$LOG"
}

for p in "${ALL[@]}"; do
	for k in sync draw rss hwm exec init build show; do : >"$TMP/$p.$k"; done
	for k in rwall rcpu rconf rconfp99 rx rsum; do : >"$TMP/$p.$k"; done
	for k in key click popup qgone qexit missed tips; do : >"$TMP/$p.$k"; done
done

for i in $(seq 1 $((WARMUP + N))); do
	for p in "${ALL[@]}"; do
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
# Memory once the start is over: SETTLE_N starts of the program and the
# peer, each left alone for SETTLE_S seconds after exec, then VmRSS read
# from outside. Memory let go for the first-frame figure and taken again
# right after would show here.
for p in "${PROGS[@]}"; do : >"$TMP/$p.settled"; done
for _ in $(seq 1 "$SETTLE_N"); do
	for p in "${PROGS[@]}"; do
		"${PIN[@]}" "${PATH_OF[$p]}" >/dev/null 2>&1 &
		pid=$!
		sleep "$SETTLE_S"
		keep "$TMP/$p.settled" "$(awk '$1 == "VmRSS:" { print $2 }' "/proc/$pid/status" 2>/dev/null)"
		kill "$pid" 2>/dev/null || true
		wait "$pid" 2>/dev/null || true
	done
done
sed "s/^/ours settled-rss-kib /" "$TMP/ours.settled" >>"$LOG"
sed "s/^/peer settled-rss-kib /" "$TMP/peer.settled" >>"$LOG"

declare -A BASE
# A program whose resize run fails is reported as such, and not run again.
declare -A RESIZE_FAILED
for r in $(seq 1 "$RESIZE_RUNS"); do
	for p in "${ALL[@]}"; do
		[[ -n ${RESIZE_FAILED[$p]:-} ]] && continue
		f=$TMP/$p.resize
		if ! KS_RESIZE_BENCH=1 RESIZE_BENCH=1 KS_XSERVER_PID=$XVFB_PID \
			XSERVER_PID=$XVFB_PID "${PIN[@]}" "$LAUNCH" 120000 "${PATH_OF[$p]}" \
			>"$f" 2>&1 || ! grep -qx 'exit 0' "$f"; then
			RESIZE_FAILED[$p]=$(grep -m1 '^bench-error' "$f" || tail -1 "$f")
			echo "measure.sh: the resize run of $p failed: ${RESIZE_FAILED[$p]}" >&2
			sed "s/^/$p /" "$f" >>"$LOG"
			continue
		fi
		sed "s/^/$p /" "$f" >>"$LOG"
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

# Like for like with the floors: the program keeps its height, so it
# cannot go over the floors' sizes; the floors (which take no size) are
# resized from outside over the program's own sizes instead, and the
# program with them, by the same driver (tools/bench/resize.c).
for p in "${ALL[@]}"; do
	for k in xwall xwallp99 xconf xcpu xsum; do : >"$TMP/$p.$k"; done
done
SAME_BASE=${BASE[ours]:-}
SAME_GROW=
[[ -z ${RESIZE_FAILED[ours]:-} ]] && SAME_GROW=$(col "$TMP/ours.resize" resize-grow 2)
SAME_FAILED=
if [[ $SAME_BASE =~ ^([0-9]+)x([0-9]+)$ ]]; then
	bw=${BASH_REMATCH[1]} bh=${BASH_REMATCH[2]}
	if [[ $SAME_GROW =~ ^([0-9]+)x([0-9]+)$ ]]; then
		gw=${BASH_REMATCH[1]} gh=${BASH_REMATCH[2]}
		for r in $(seq 1 "$RESIZE_RUNS"); do
			for p in ours gdk xlib; do
				f=$TMP/$p.same
				if ! KS_XSERVER_PID=$XVFB_PID XSERVER_PID=$XVFB_PID timeout 300 \
					"${PIN[@]}" "$RESIZER" "$bw" "$bh" "$gw" "$gh" "${PATH_OF[$p]}" >"$f" 2>"$f.err" \
					|| ! grep -qx 'exit 0' "$f"; then
					SAME_FAILED="$p: $(tail -1 "$f.err")"
					echo "measure.sh: the resize of $p over the program's sizes failed: $SAME_FAILED" >&2
					break 2
				fi
				sed "s/^/$p same-size /" "$f" >>"$LOG"
				keep "$TMP/$p.xconf" "$(col "$f" ext-resize-configure-to-drawn-us 3)"
				keep "$TMP/$p.xwall" "$(col "$f" ext-resize-request-to-drawn-us 3)"
				keep "$TMP/$p.xwallp99" "$(col "$f" ext-resize-request-to-drawn-us 5)"
				keep "$TMP/$p.xcpu" "$(col "$f" ext-resize-client-cpu-us 3)"
				c=$(col "$f" ext-resize-client-cpu-us 3)
				x=$(col "$f" ext-resize-xserver-cpu-us 3)
				[[ -n $c && -n $x ]] && echo $((c + x)) >>"$TMP/$p.xsum"
				m=$(col "$f" ext-resize-missed 2)
				[[ -n $m && $m != 0 ]] && echo "measure.sh: $p drew nothing after $m of the resizes" >&2
			done
		done
	else
		SAME_FAILED="the program printed no resize-grow"
	fi
else
	SAME_FAILED="the program's resize run gave no base size"
fi

lat_once() {   # OUT PROG ARGS...
	local out=$1 p=$2
	shift 2
	if ! timeout 600 "${PIN[@]}" "$LATENCY" "$@" "${PATH_OF[$p]}" >"$out" 2>"$out.err" \
		|| ! grep -qx 'exit 0' "$out"; then
		echo "measure.sh: latency $* of $p failed:" >&2
		tail -5 "$out.err" >&2
		exit 1
	fi
	sed "s/^/$p /" "$out" >>"$LOG"
}
per_turn=$(((LAT_N + LAT_TURNS - 1) / LAT_TURNS))
for _ in $(seq 1 $LAT_TURNS); do
	for p in "${PROGS[@]}"; do
		f=$TMP/$p.lat
		# shellcheck disable=SC2086
		lat_once "$f" "$p" key ${KEY_AT[$p]} ${KEY_REST[$p]} "$per_turn"
		awk '$1 == "key-us" { print $2 }' "$f" >>"$TMP/$p.key"
		grep -c '^key-missed' "$f" >>"$TMP/$p.missed" || true
		echo "key $(val "$f" tips)" >>"$TMP/$p.tips"
		# shellcheck disable=SC2086
		lat_once "$f" "$p" click ${CHECK_AT[$p]} "$per_turn"
		awk '$1 == "click-us" { print $2 }' "$f" >>"$TMP/$p.click"
		grep -c '^click-missed' "$f" >>"$TMP/$p.missed" || true
		echo "click $(val "$f" tips)" >>"$TMP/$p.tips"
		# shellcheck disable=SC2086
		lat_once "$f" "$p" popup ${POPUP_AT[$p]} "$per_turn"
		awk '$1 == "popup-us" { print $2 }' "$f" >>"$TMP/$p.popup"
		grep -c '^popup-missed' "$f" >>"$TMP/$p.missed" || true
		echo "popup $(val "$f" tips)" >>"$TMP/$p.tips"
	done
done
for _ in $(seq 1 "$QUIT_N"); do
	for p in "${PROGS[@]}"; do
		f=$TMP/$p.lat
		lat_once "$f" "$p" quit "${QUIT_MOD[$p]}" 1
		awk '$1 == "quit-gone-us" { print $2 }' "$f" >>"$TMP/$p.qgone"
		awk '$1 == "quit-exit-us" { print $2 }' "$f" >>"$TMP/$p.qexit"
	done
done

# median / min / max / p99 (nearest rank) of FILE / DIV: "med min max p99"
stats() {
	sort -n "$1" | awk -v d="$2" '
		{ v[NR] = $1 }
		END {
			if (NR == 0) { print "null null null null"; exit }
			med = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
			r = int(0.99 * NR); if (r < 0.99 * NR) r++
			printf "%.3f %.3f %.3f %.3f\n", med / d, v[1] / d, v[NR] / d, v[r] / d
		}'
}

ROWS=()   # "key|title|unit|ours|peer|target"
# TARGET: the ratio to the peer, or "=N", the program's own figure.
row() {   # KEY TITLE UNIT FILE DIV WHICH(1 med,2 min,3 max,4 p99) TARGET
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
row vmrss_settled_kib "VmRSS ${SETTLE_S} s after exec, left alone, median of $SETTLE_N" KiB settled 1 1 ""
row resize_conf_mean_us "resize: ConfigureNotify -> drawn, mean (median of runs)" us rconf 1 1 0.25
row resize_conf_p99_us "resize: ConfigureNotify -> drawn, p99 (median of runs)" us rconfp99 1 1 ""
row resize_client_cpu_us "resize: client CPU, mean" us rcpu 1 1 ""
row resize_xserver_cpu_us "resize: X server CPU, mean" us rx 1 1 ""
row resize_cpu_sum_us "resize: client + X server CPU, mean" us rsum 1 1 0.25
row resize_wall_us "resize: wall (request -> drawn), mean" us rwall 1 1 ""
row key_median_ms "key press in a text field -> drawn, median" ms key 1000 1 0.5
row key_p99_ms "key press in a text field -> drawn, p99" ms key 1000 4 0.5
row check_median_ms "click on a check box -> drawn, median" ms click 1000 1 0.5
row check_p99_ms "click on a check box -> drawn, p99" ms click 1000 4 0.5
row popup_median_ms "click on a pop-up field -> menu mapped and drawn, median" ms popup 1000 1 0.5
row popup_p99_ms "click on a pop-up field -> menu mapped and drawn, p99" ms popup 1000 4 0.5
row quit_gone_median_ms "quit key -> window gone, median" ms qgone 1000 1 =20
row quit_gone_p99_ms "quit key -> window gone, p99" ms qgone 1000 4 =20
row quit_exit_median_ms "quit key -> process exited, median" ms qexit 1000 1 =20
row quit_exit_p99_ms "quit key -> process exited, p99" ms qexit 1000 4 ""

FLOOR_ROWS=()   # "key|title|unit|ours|gdk|xlib|target"
floor_row() {   # KEY TITLE UNIT FILE DIV WHICH TARGET
	local o g x
	o=$(stats "$TMP/ours.$4" "$5" | cut -d' ' -f"$6")
	g=$(stats "$TMP/gdk.$4" "$5" | cut -d' ' -f"$6")
	x=$(stats "$TMP/xlib.$4" "$5" | cut -d' ' -f"$6")
	FLOOR_ROWS+=("$1|$2|$3|$o|$g|$x|$7")
}
floor_row floor_first_frame_median_ms "first frame, median" ms sync 1000 1 0.95
floor_row floor_exec_to_main_ms "  of which exec -> main (median)" ms exec 1000 1 ""
floor_row floor_vmrss_kib "VmRSS after the first frame, median" KiB rss 1 1 1.05
floor_row floor_vmhwm_kib "VmHWM after the first frame, median" KiB hwm 1 1 ""
floor_row floor_resize_conf_mean_us "resize: ConfigureNotify -> drawn, mean (median of runs), each from its own base" us rconf 1 1 ""
floor_row floor_same_wall_mean_us "resize over the program's sizes, from outside: request -> drawn, mean (median of runs)" us xwall 1 1 1.05
floor_row floor_same_wall_p99_us "resize over the program's sizes, from outside: request -> drawn, p99 (median of runs)" us xwallp99 1 1 ""
floor_row floor_same_conf_mean_us "resize over the program's sizes, from outside: ConfigureNotify seen by the driver -> drawn, mean (median of runs)" us xconf 1 1 ""
floor_row floor_same_cpu_us "resize over the program's sizes, from outside: client CPU, mean" us xcpu 1 1 ""
floor_row floor_same_cpu_sum_us "resize over the program's sizes, from outside: client + X server CPU, mean" us xsum 1 1 ""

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

# The replicant and the hot-key service, as bench_desktop printed them:
# one line per figure, "KEY VALUE UNIT TITLE", the title to the end of the
# line.
DESKTOP_RESULTS=${DESKTOP_RESULTS:-$BUILD/bench-desktop.txt}
DESKTOP_ROWS=()
if [[ -r $DESKTOP_RESULTS ]]; then
	while IFS= read -r r; do
		DESKTOP_ROWS+=("$r")
	done < <(awk '$1 ~ /^[a-z0-9_]+$/ && $2 ~ /^[0-9.]+$/ && NF >= 4 {
		title = $0
		sub(/^[^ ]+ +[^ ]+ +[^ ]+ +/, "", title)
		print $1 "|" title "|" $3 "|" $2
	}' "$DESKTOP_RESULTS")
	sed "s/^/desktop /" "$DESKTOP_RESULTS" >>"$LOG"
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "null" || b == "null" || b == 0) print "null"; else printf "%.3f\n", a / b }'; }
verdict() {   # RATIO PROGRAM TARGET
	local v=$1 t=$3
	[[ $t == =* ]] && { v=$2; t=${t#=}; }
	[[ -z $t || $v == null ]] && { echo ""; return; }
	awk -v r="$v" -v t="$t" 'BEGIN { print (r <= t) ? "met" : "missed" }'
}
shown() {   # TARGET UNIT
	case $1 in
	"") ;;
	=*) echo "<= ${1#=} $2" ;;
	*) echo "<= $1" ;;
	esac
}

{
	echo
	echo "Run $(date -Is), nproc $(nproc), loadavg $(cut -d' ' -f1-3 /proc/loadavg); $N starts each after $WARMUP warm-ups, interleaved; $RESIZE_RUNS resize runs of 200 sizes each."
	echo "Resize base: program ${BASE[ours]:-?}, peer ${BASE[peer]:-?} (each its own minimum, +300x200)."
	for p in "${ALL[@]}"; do
		[[ -n ${RESIZE_FAILED[$p]:-} ]] && echo "The resize run of $p FAILED (${RESIZE_FAILED[$p]}): its resize figures are null."
	done
	for p in "${PROGS[@]}"; do
		m=$(awk '{ s += $1 } END { print s + 0 }' "$TMP/$p.missed")
		[[ $m != 0 ]] && echo "$p: $m key presses or clicks drew nothing (or opened no menu) within 2 s; they are left out of the figures."
	done
	echo "Input: $LAT_N events each in $LAT_TURNS interleaved turns, $QUIT_N quits each (program Alt+Q, peer Ctrl+Q), timed from outside on one clock."
	for p in "${PROGS[@]}"; do
		echo "$p: $(awk '{ n[$1] += $2 } END { printf "help tips shown during the key presses %d, during the check box clicks %d; pop-up windows other than the menu during the pop-up clicks %d", n["key"], n["click"], n["popup"] }' "$TMP/$p.tips")."
	done
	[[ -n ${BENCH_CPUS:-} ]] && echo "X server, programs and drivers pinned to CPUs $BENCH_CPUS."
	echo
	echo "| figure | program | peer | ratio | target |"
	echo "|---|---|---|---|---|"
	for r in "${ROWS[@]}"; do
		IFS='|' read -r key title unit o q t <<<"$r"
		ra=$(ratio "$o" "$q")
		v=$(verdict "$ra" "$o" "$t")
		echo "| $title ($unit) | $o | $q | $ra | $(shown "$t" "$unit")${t:+ $v} |"
	done
	for r in "${APP_ROWS[@]}"; do
		IFS='|' read -r key title unit value <<<"$r"
		echo "| $title, headless ($unit) | $value | - | - | |"
	done
	for r in "${DESKTOP_ROWS[@]}"; do
		IFS='|' read -r key title unit value <<<"$r"
		echo "| $title ($unit) | $value | - | - | |"
	done
	[[ ${#DESKTOP_ROWS[@]} -eq 0 ]] &&
		echo "| replicant and hot-key service (bench_desktop) | not run | - | - | |"
	echo
	echo "Against the floors (resize bases: GDK ${BASE[gdk]:-?}, Xlib ${BASE[xlib]:-?}, the program its own, above); targets are ratios to the GDK floor."
	if [[ -n $SAME_FAILED ]]; then
		echo "The resize over the program's sizes FAILED ($SAME_FAILED): those rows are null."
	else
		echo "Like for like: all three resized from outside over the program's own sizes, ${SAME_BASE} to +${SAME_GROW} and back, 200 sizes per run, $RESIZE_RUNS runs; drawn = the last XDamage report of the burst (reports less than 25 ms apart)."
	fi
	echo
	echo "| figure | program | GDK floor | Xlib floor | ratio to GDK | ratio to Xlib | target |"
	echo "|---|---|---|---|---|---|---|"
	for r in "${FLOOR_ROWS[@]}"; do
		IFS='|' read -r key title unit o g x t <<<"$r"
		rg=$(ratio "$o" "$g")
		rx=$(ratio "$o" "$x")
		v=$(verdict "$rg" "$o" "$t")
		echo "| $title ($unit) | $o | $g | $x | $rg | $rx | $(shown "$t" "$unit")${t:+ $v} |"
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
		tr=${t:-null} ta=null
		[[ $t == =* ]] && { tr=null; ta=${t#=}; }
		printf '%s    "%s": {"unit": "%s", "program": %s, "peer": %s, "ratio": %s, "target": %s, "target_value": %s}' \
			"$sep" "$key" "$unit" "$o" "$q" "$ra" "$tr" "$ta"
		sep=$',\n'
	done
	for r in "${APP_ROWS[@]}" "${DESKTOP_ROWS[@]}"; do
		IFS='|' read -r key title unit value <<<"$r"
		printf '%s    "%s": {"unit": "%s", "program": %s}' "$sep" "$key" "$unit" "$value"
	done
	for r in "${FLOOR_ROWS[@]}"; do
		IFS='|' read -r key title unit o g x t <<<"$r"
		printf '%s    "%s": {"unit": "%s", "program": %s, "gdk_floor": %s, "xlib_floor": %s, "ratio_gdk": %s, "ratio_xlib": %s, "target": %s}' \
			"$sep" "$key" "$unit" "$o" "$g" "$x" "$(ratio "$o" "$g")" "$(ratio "$o" "$x")" "${t:-null}"
	done
	echo
	echo "  }"
	echo "}"
} >"$JSON"
echo "table: $TABLE  json: $JSON  raw: $LOG"
