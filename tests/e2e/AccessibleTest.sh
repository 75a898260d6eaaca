#!/bin/sh
# The settings program on a private accessibility bus: run inside
# tools/e2e-session.sh (a private Xvfb). Gives itself a private session bus
# (dbus-run-session, which ends with this script) and at-spi2's bus
# launcher on it, builds the native GTK 3 form from its sources into the
# build tree, and runs the pyatspi walk of both.
#
#   AccessibleTest.sh PROGRAM PEER_SOURCE BUILD_DIR
set -eu

here=$(cd "$(dirname "$0")" && pwd)
program=$1
peer_source=$2
build=$3

if [ "${KS_INNER:-}" != yes ]; then
	for needed in dbus-run-session /usr/libexec/at-spi-bus-launcher; do
		if ! command -v "$needed" >/dev/null 2>&1; then
			echo "SKIP: $needed is missing"
			exit 77
		fi
	done
	if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
		echo "SKIP: python3-pyatspi is missing"
		exit 77
	fi
	# The peer is built from a copy: its home may be read-only. Without
	# its sources only the program is walked.
	peer=
	if [ -f "$peer_source/form.c" ]; then
		peer=$build/a11y-peer
		rm -rf "$peer"
		cp -r "$peer_source" "$peer"
		chmod -R u+w "$peer"
		rm -rf "$peer/build" "$peer/results"
		make -s -C "$peer" build/form
	fi
	unset NO_AT_BRIDGE
	KS_INNER=yes exec dbus-run-session -- sh "$0" "$program" "$peer" "$build"
fi

peer=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/ks-a11y-XXXXXX")
launcher=
cleanup() {
	if [ -n "$launcher" ]; then
		kill "$launcher" 2>/dev/null || true
		wait "$launcher" 2>/dev/null || true
	fi
	rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/boot" "$work/config" "$work/data"

/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
i=0
until gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
		-m org.freedesktop.DBus.NameHasOwner org.a11y.Bus 2>/dev/null \
		| grep -q true; do
	i=$((i + 1))
	if [ "$i" -gt 1000 ]; then
		echo "the accessibility bus did not start" >&2
		exit 1
	fi
	sleep 0.01
done

status=0
/usr/bin/python3 "$here/accessible_walk.py" "$program" \
	"${peer:+$peer/build/form}" "$work" || status=$?
if [ "$status" -ne 0 ] && [ -s "$work/stderr.log" ]; then
	echo "--- the programs' stderr" >&2
	cat "$work/stderr.log" >&2
fi
exit "$status"
