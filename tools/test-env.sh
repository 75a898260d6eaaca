#!/bin/sh
# Runs one test program with folders of its own: a fresh folder holds its
# home folder, its XDG folders, its runtime folder and its TMPDIR, and is
# removed when the program ends, whatever it left there. The exit status is
# the program's.
#
#   [KS_TEST_TMP=DIR] tools/test-env.sh program [argument...]
#
# The folder is made in KS_TEST_TMP (tools/test.sh points it at a folder of
# the run, which it removes at the end), else in /tmp. Not under the build
# tree: the tests bind sockets in folders below TMPDIR and
# XDG_RUNTIME_DIR, and a socket's path must stay under 108 bytes wherever
# the checkout lies.
set -u
base=${KS_TEST_TMP:-/tmp}
mkdir -p "$base" || exit 125
work=$(mktemp -d "$base/ks-XXXXXX") || exit 125
cleanup() {
	chmod -R u+w "$work" 2>/dev/null
	rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP PIPE

export HOME="$work/home" TMPDIR="$work/tmp" \
	XDG_CONFIG_HOME="$work/home/.config" \
	XDG_DATA_HOME="$work/home/.local/share" \
	XDG_CACHE_HOME="$work/home/.cache" \
	XDG_STATE_HOME="$work/home/.local/state" \
	XDG_RUNTIME_DIR="$work/run"
mkdir -p "$TMPDIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" \
	"$XDG_STATE_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# TMPDIR is open as /tmp is: a test run as root hands folders made there
# to an ordinary user, who has to reach them.
chmod 0755 "$work"
chmod 1777 "$TMPDIR"
chmod 0700 "$HOME"
# The test helpers' own temporary folders go to TMPDIR as well.
unset KS_TMP

status=0
"$@" || status=$?
exit "$status"
