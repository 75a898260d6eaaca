#!/bin/sh
# Runs one command in a private X session: its own Xvfb (display chosen by
# the server), openbox with a minimal configuration, and the environment the
# GTK host expects; then stops both by their process ids. The exit status is
# the command's (125 when the session could not be started).
#
#   tools/e2e-session.sh [-s WIDTHxHEIGHT] [--no-wm] command [argument...]
#
# Never touches the user's display: DISPLAY is replaced, not inherited.
set -eu

screen=1280x1024
window_manager=yes
while [ $# -gt 0 ]; do
	case "$1" in
		-s) screen=$2; shift 2 ;;
		--no-wm) window_manager=no; shift ;;
		--) shift; break ;;
		-*) echo "e2e-session: unknown option $1" >&2; exit 125 ;;
		*) break ;;
	esac
done
if [ $# -eq 0 ]; then
	echo "usage: e2e-session.sh [-s WxH] [--no-wm] command [argument...]" >&2
	exit 125
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/ks-e2e-XXXXXX")
xvfb_pid=
wm_pid=

# Waits up to $1 hundredths of a second for "$2 ..." to succeed, in 10 ms
# steps.
wait_until() {
	limit=$1; shift
	i=0
	while ! "$@" >/dev/null 2>&1; do
		i=$((i + 1))
		if [ "$i" -gt "$limit" ]; then
			return 1
		fi
		sleep 0.01
	done
	return 0
}

# True while the process runs; a child that exited but was not yet waited
# for (state Z) counts as gone.
gone() {
	[ ! -r "/proc/$1/stat" ] && return 0
	state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)
	[ -z "$state" ] || [ "$state" = Z ]
}

# Stops one of our children: TERM, up to 2 s of grace, then KILL.
stop() {
	pid=$1
	[ -n "$pid" ] || return 0
	kill -TERM "$pid" 2>/dev/null || return 0
	wait_until 200 gone "$pid" || kill -KILL "$pid" 2>/dev/null || true
	wait "$pid" 2>/dev/null || true
}

cleanup() {
	stop "$wm_pid"
	stop "$xvfb_pid"
	rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# -displayfd makes the server pick a free display and write its number once
# it accepts connections.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset \
	3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! wait_until 1000 test -s "$work/display"; then
	echo "e2e-session: Xvfb did not start" >&2
	cat "$work/xvfb.log" >&2
	exit 125
fi
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
unset XAUTHORITY WAYLAND_DISPLAY XDG_CURRENT_DESKTOP DESKTOP_STARTUP_ID

# GTK without surprises: X11, no scaling, no accessibility bus, settings in
# memory, and a session bus address that fails fast instead of autolaunching
# a bus that would outlive the session.
export GDK_BACKEND=x11 GDK_SCALE=1 GDK_DPI_SCALE=1 NO_AT_BRIDGE=1
export GSETTINGS_BACKEND=memory
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

if [ "$window_manager" = yes ]; then
	# No key bindings (the stock ones grab Print, Alt+F4, Alt+Tab...),
	# click to focus, new windows get the focus. Nothing is bound in the
	# "Frame" context: it covers the client area too, and a plain button
	# bound there never reaches the window.
	cat >"$work/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus>
    <focusNew>yes</focusNew>
    <followMouse>no</followMouse>
    <focusLast>yes</focusLast>
  </focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard/>
  <mouse>
    <dragThreshold>1</dragThreshold>
    <doubleClickTime>400</doubleClickTime>
    <context name="Client">
      <mousebind button="Left" action="Press">
        <action name="Focus"/><action name="Raise"/>
      </mousebind>
      <mousebind button="Middle" action="Press">
        <action name="Focus"/><action name="Raise"/>
      </mousebind>
      <mousebind button="Right" action="Press">
        <action name="Focus"/><action name="Raise"/>
      </mousebind>
    </context>
    <context name="Titlebar">
      <mousebind button="Left" action="Press">
        <action name="Focus"/><action name="Raise"/>
      </mousebind>
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
    </context>
    <context name="Close">
      <mousebind button="Left" action="Click"><action name="Close"/></mousebind>
    </context>
  </mouse>
  <menu/>
  <applications/>
</openbox_config>
XML
	HOME="$work" XDG_CONFIG_HOME="$work/config" openbox --sm-disable \
		--config-file "$work/rc.xml" >"$work/openbox.log" 2>&1 &
	wm_pid=$!
	# Ready once it has claimed the screen.
	if ! wait_until 1000 sh -c \
			'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'; then
		echo "e2e-session: openbox did not start" >&2
		cat "$work/openbox.log" >&2
		exit 125
	fi
fi

status=0
"$@" || status=$?
exit "$status"
